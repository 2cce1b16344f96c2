# Macros in MRI mode (-M): labels naming macros, directive words without a
# dot, \0 to \9 and letters, NARG, LOCAL, "==" tests, bare parameter names,
# "&&", bracketed arguments and the blank that ends an argument list.
# Register names need no "%" there. After byte data at an odd address, a
# macro call, like an instruction, first aligns to an even address.

### a label names the macro; \1 to \9 and \A are positional; NARG counts
file a.s
| ADD3	MACRO
| 	dc.b	\1,\3,NARG
| 	ENDM
| TEN	MACRO
| 	dc.b	\9\B,\A
| 	ENDM
| 	ADD3	1,2,3
| 	ADD3	4,,6
| 	TEN	1,2,3,4,5,6,7,8,9,10
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 03 03 00 04 06 02 00 09 0a

### a qualifier after the name is \0
file a.s
| SZ	MACRO
| 	move.\0	d0,d1
| 	ENDM
| 	SZ.w
| 	SZ.L
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  32 00 22 00

### LOCAL names get fresh labels in every expansion; "==" tests for an argument
file a.s
| PUT	MACRO	x
| 	LOCAL	top,bot
| top	dc.b	x
| bot	dc.b	NARG
| 	dc.b	==x
| 	ENDM
| 	PUT	5
| 	PUT	,8
$ ozm -M -L -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  05 01 ff 00 01 00
$ ozdump -y a.o
stdout glob contains
|   [[]*] name: LL0001, value: 0x00000000, section: 1 (.text), *
|   [[]*] name: LL0002, value: 0x00000001, section: 1 (.text), *
|   [[]*] name: LL0003, value: 0x00000004, section: 1 (.text), *
|   [[]*] name: LL0004, value: 0x00000004, section: 1 (.text), *

### a LOCAL name shadows a parameter for the rest of one expansion only
file a.s
| N	MACRO	p
| 	dc.b	p
| 	LOCAL	p
| p	dc.b	1
| 	ENDM
| 	N	3
| 	N	4
$ ozm -M -L -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  03 01 04 01
$ ozdump -y a.o
stdout glob contains
|   [[]*] name: LL0001, value: 0x00000001, section: 1 (.text), *
|   [[]*] name: LL0002, value: 0x00000003, section: 1 (.text), *

### "&&" joins a value to a name; "&" before a parameter gives its value too
file a.s
| LAB	MACRO	n
| top&&n	dc.b	n,1&n
| 	ENDM
| 	LAB	3
| 	dc.l	top3
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  03 0d 00 00 00 00
$ ozdump -y a.o
stdout glob contains
|   [[]*] name: top3, value: 0x00000000, section: 1 (.text), *

### brackets keep commas in one argument; a blank ends the argument list
file a.s
| PR	MACRO
| 	dc.b	\1
| 	dc.b	NARG
| 	ENDM
| 	PR	<1,2>
| 	PR	3 4
| 	PR	5, 6
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 01 00 03 01 05 01

### arguments: bracket nesting, "!", doubled quotes and based constants
file a.s
| NA	MACRO
| 	dc.b	NARG
| 	ENDM
| Q	MACRO
| 	dc.b	'\1'
| 	ENDM
| 	NA	<1,<2,3>,4>
| 	NA	<1!>,2>,3
| 	NA	H'10,5
| 	Q	"x""y"
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00 02 00 02 00 78 22 79 00

### keyword arguments and declared defaults in MRI mode
file a.s
| KW	MACRO	aa,bb=9
| 	dc.b	aa,bb
| 	ENDM
| 	KW	bb=2,aa=1
| 	KW	3
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 09

### MEXIT leaves the expansion; REPT takes a comment after its count
file a.s
| EX	MACRO
| 	dc.b	1
| 	MEXIT
| 	dc.b	2
| 	ENDM
| 	EX
| 	REPT	2 twice
| 	dc.b	7
| 	ENDR
| 	IRP	v,3,4
| 	dc.b	v
| 	ENDR
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00 07 07 03 04
