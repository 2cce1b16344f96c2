# Section selection in the spellings of other tool chains: quoted names, the
# flag letters a, w, x, M, S and the types @progbits/@nobits, .previous and
# .pushsection/.popsection. COFF names are cut to 8 characters; the flag bits
# are the COFF section flags (0x20 text, 0x40 data, 0x80 bss).

### a quoted name with "ax"
file a.s
| 	.section ".text.init","ax"
| 	.byte 1
$ ozm -o a.o a.s
$ ozdump -h -s a.o
stdout contains
| section 4 header
|   name: .text.in
stdout contains
|   flags: 0x00000020
| section 1 contents (.text)
stdout contains
| section 4 contents (.text.in)
|   00000000  01 00

### flag letters and section types
# a, M and S have no COFF bit; @nobits is bss, not data; what follows the
# type (an entry size, a group) is passed over.
file a.s
| 	.section .rodata,"a"
| 	.section .rodata.str1.1,"aMS",@progbits,1
| 	.section .data.x,"aw",@progbits
| 	.section .bss.x,"aw",@nobits
| 	.section .text.x,"axG",%progbits,grp,comdat
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:5: Warning: unknown section attribute 'G'
$ ozdump -h a.o
stdout contains
| section 4 header
|   name: .rodata
stdout contains
|   flags: 0x00000000
| section 5 header
|   name: .rodata.
stdout contains
|   flags: 0x00000000
| section 6 header
|   name: .data.x
stdout contains
|   flags: 0x00000040
| section 7 header
|   name: .bss.x
stdout contains
|   flags: 0x00000080
| section 8 header
|   name: .text.x
stdout contains
|   flags: 0x00000020

### unknown letters and types are reported once each
file a.s
| 	.section .a,"q"
| 	.section .b,"qz"
| 	.section .c,"a",@note
| 	.section .d,"a",@note
| 	.section .e,"a",@init_array
| 	.section .f,"a",@
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: unknown section attribute 'q'
| a.s:2: Warning: unknown section attribute 'z'
| a.s:3: Warning: unknown section type `note'
| a.s:5: Warning: unknown section type `init_array'
| a.s:6: Warning: missing section type

### a statement after the operands on the same line
file a.s
| 	.section .t2,"ax",@progbits,1 ; .byte 7
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 4 contents (.t2)
|   00000000  07 00

### an empty quoted name
file a.s
| 	.section "","ax"
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing section name
absent a.o

### .previous goes back, a second one returns, subsections included
file a.s
| 	.byte 1
| 	.data 1
| 	.byte 2
| 	.section .x
| 	.byte 3
| 	.previous
| 	.byte 4
| 	.previous
| 	.byte 5
| 	.text
| 	.previous
| 	.byte 6
| 	.data
| 	.byte 8
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00
| section 2 contents (.data)
|   00000000  08 02 04 00
stdout contains
| section 4 contents (.x)
|   00000000  03 05 06 00

### .previous before any switch
file a.s
| 	.previous
| 	.byte 1
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .previous without corresponding .section; ignored
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00

### .pushsection with flags, nested; .popsection restores .previous too
file a.s
| 	.data
| 	.text
| 	.byte 1
| 	.pushsection ".fixup","ax"
| 	.byte 2
| 	.pushsection __ex_table,"a"
| 	.long 0x11223344
| 	.popsection
| 	.byte 3
| 	.popsection
| 	.byte 4
| 	.previous
| 	.byte 5
| 	.popsection
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:14: Warning: .popsection without corresponding .pushsection; ignored
$ ozdump -h -s a.o
stdout contains
| section 4 header
|   name: .fixup
stdout contains
|   flags: 0x00000020
| section 5 header
|   name: __ex_tab
stdout contains
|   flags: 0x00000000
| section 1 contents (.text)
|   00000000  01 04
| section 2 contents (.data)
|   00000000  05 00
stdout contains
| section 4 contents (.fixup)
|   00000000  02 03
| section 5 contents (__ex_tab)
|   00000000  11 22 33 44

### MRI SECTION is a switch for .previous
# The return pads to a word as a second «SECTION 9» does.
file a.s
|  SECTION 9
|  DC.B 1
|  SECTION 10
|  DC.B 2
|  previous
|  DC.B 3
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 4 contents (9)
|   00000000  01 00 03 00
| section 5 contents (10)
|   00000000  02 00
