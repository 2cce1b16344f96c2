# .weak: weak symbols are written with storage class 127 (weak external). A
# weak definition keeps its section number and value, a weak reference has
# section 0 and value 0. References to a weak symbol are never settled in the
# object, since a definition elsewhere may replace it: they stay relocations
# against the symbol itself. Expected fields worked out by hand: the
# symbol's address plus the addend, less the pc-relative base (the address
# of the field) for pc-relative ones.

### a weak definition and a weak reference
file a.s
| 	.weak hook, missing
| 	.text
| 	jbsr hook
| 	lea missing,%a0
| 	rts
| hook:	rts
| 	.data
| 	.long hook+2
$ ozm -o a.o a.s
$ ozdump -s -r -y a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 ff 00 00 00 0c 41 f9 00 00 00 00 4e 75 4e 75
| section 2 contents (.data)
|   00000000  00 00 00 10
stdout contains
| section 1 relocations (.text)
|   [0] address: 0x00000002, symbol: 8 (hook), type: 20 (DISP32)
|   [1] address: 0x00000008, symbol: 9 (missing), type: 17 (32)
| section 2 relocations (.data)
|   [0] address: 0x00000010, symbol: 8 (hook), type: 17 (32)
stdout contains
|   [8] name: hook, value: 0x0000000e, section: 1 (.text), type: 0x0000, class: 127 (weak external), aux: 0
|   [9] name: missing, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 127 (weak external), aux: 0

### the same with .globl: the branch is settled, no relocation
file a.s
| 	.globl hook
| 	jbsr hook
| 	rts
| hook:	rts
$ ozm -o a.o a.s
$ ozdump -s -r -y a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 02 4e 75 4e 75 00 00
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| symbols
stdout contains
|   [8] name: hook, value: 0x00000004, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0

### pc-relative references in the same section stay relocations
# lea takes the form for a target in another section: the full format with
# a 32-bit displacement counted from its extension word at 6.
file a.s
| 	.weak w
| 	bra.w w
| 	lea w(%pc),%a0
| w:	nop
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 00 00 0a 41 fb 01 70 00 00 00 06 4e 71
stdout contains
| section 1 relocations (.text)
|   [0] address: 0x00000002, symbol: 8 (w), type: 19 (DISP16)
|   [1] address: 0x00000008, symbol: 8 (w), type: 20 (DISP32)

### weak whatever the order of .globl and .weak, and through .def
file a.s
| 	.globl a
| 	.weak a
| 	.weak b
| 	.globl b
| 	.def c
| 	.scl 2
| 	.endef
| 	.weak c
| a:
| b:
| c:	rts
$ ozm -o a.o a.s
$ ozdump -y a.o
stdout contains
|   [8] name: a, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 127 (weak external), aux: 0
|   [9] name: b, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 127 (weak external), aux: 0
|   [10] name: c, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 127 (weak external), aux: 0

### a weak local-looking name is written too; a missing name is an error
file a.s
| 	.weak
| 	.weak .Lhook
| 	.long .Lhook
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: expected symbol name
absent a.o

### MRI mode: weak after xdef
file a.s
|  XDEF ENTRY
|  WEAK ENTRY
| ENTRY RTS
$ ozm -M -o a.o a.s
$ ozdump -y a.o
stdout contains
|   [8] name: ENTRY, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 127 (weak external), aux: 0

### a symbol cannot be both weak and common, in either order
# The class-127 entry with a length would read as a weak reference and the
# storage would be lost.
file a.s
| 	.weak w1
| 	.comm w1,4
| 	.comm c1,8
| 	.weak c1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: symbol `w1' can not be both weak and common
| a.s:4: Error: symbol `c1' can not be both weak and common
absent a.o
