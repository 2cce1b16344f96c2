# REG: a label that names a register list. Its value is the list's mask
# (d0-d7 bits 0-7, a0-a7 bits 8-15, fp0-fp7 bits 16-23, fpiar, fpsr, fpcr
# bits 24, 25, 26), an absolute constant that the register-list operands
# take as a mask. MOVEM.L to -(A7) is 48e7 with the mask in reversed bit
# order, MOVEM.L (A7)+ is 4cdf with the mask as it is.

### lists and single registers
# d0-d3/a0 is 0x10f, reversed 0xf080; a7 0x8000; fpcr 0x04000000; fpiar
# 0x01000000; fpsr 0x02000000; fp0/fp7 0x00810000; d0 1. A comment may
# follow the operand.
file a.s
| list reg d0-d3/a0 the saved ones
| one reg a7
| fpl reg fpcr
| fia reg fpiar
| fsr reg fpsr
| frg reg fp0/fp7
| dee reg d0
|  movem.l list,-(sp)
|  movem.l (sp)+,list
|  dc.l list,one,fpl,fia,fsr,frg,dee
$ ozm -M -o a.o a.s
$ ozdump -t -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  48 e7 f0 80 4c df 01 0f 00 00 01 0f 00 00 80 00
|   00000010  04 00 00 00 01 00 00 00 02 00 00 00 00 81 00 00
|   00000020  00 00 00 01
stdout contains
| relocations: none

### outside MRI mode, with register prefixes
file a.s
| regs:	.reg %d0-%d1/%a6
| 	.long regs
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 40 03

### messages
# sr is a register but not one of a list; "d0-" and an empty operand do
# not parse; a number is not a register.
file a.s
|  reg d0
| err1 reg sr
| err2 reg d0-
| err3 reg #1
| err4 reg 5
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing label
| a.s:2: Error: bad register list
| a.s:3: Error: bad register list: parse error
| a.s:4: Error: bad register list: parse error
| a.s:5: Error: bad register list
absent a.o
