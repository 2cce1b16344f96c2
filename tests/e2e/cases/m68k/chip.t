# .chip (MRI: chip, opt p=) selects the processor from the next statement on:
# the MOVEC control registers and the branch and displacement forms follow
# it, while statements before keep theirs. MOVEC control-register codes
# from the reference manual (buscr 0x008, pcr 0x808, urp 0x806, cacr 0x002).

### MOVEC registers of the 68060 after .chip 68060
file a.s
| 	.chip 68060
| 	movec %d0,%pcr
| 	movec %buscr,%d1
| 	movec %a0,%urp
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 7b 08 08 4e 7a 10 08 4e 7b 88 06

### before .chip the list of the command-line processor applies
file a.s
| 	movec %d0,%pcr
| 	.chip 68060
| 	movec %d0,%pcr
| 	.chip cpu32
| 	movec %d0,%cacr
| 	movec %d0,%vbr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: operands mismatch -- statement `movec %d0,%pcr' ignored
| a.s:5: Error: operands mismatch -- statement `movec %d0,%cacr' ignored

### branch forms follow the processor of each statement
# 68020: long branches with 32-bit displacements to the undefined far; the
# 68000: jsr to an absolute long address and a reversed beq over a jmp.
file a.s
| 	jbsr far
| 	jne far
| 	.chip 68000
| 	jbsr far
| 	jne far
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 ff ff ff ff fe 66 ff ff ff ff f8 4e b9 00 00
|   00000010  00 00 67 06 4e f9 00 00 00 00

### a 68020 pc-indexed reference after a 68000 start-up reaches its target
# Full format, word base displacement counted from the extension word at 2:
# 206 - 2 = 0xcc.
file a.s
| 	.chip 68020
| 	lea lab(%pc,%d0.w),%a0
| 	.fill 200,1,0
| lab:	rts
$ ozm -m68000 -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 fb 01 20 00 cc 00 00 00 00 00 00 00 00 00 00

### MRI chip and opt p=
file a.s
|  chip 68060
|  movec d0,pcr
|  chip 68010
|  opt p=68040
|  movec d1,urp
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 7b 08 08 4e 7b 18 06

### MRI restore brings back the registers of the saved processor
file a.s
|  save
|  chip 68060
|  movec d0,pcr
|  restore
|  movec d0,pcr
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:5: Error: operands mismatch -- statement `movec d0,pcr' ignored

### an unknown processor name changes nothing
file a.s
| 	.chip 68999
| 	movec %d0,%cacr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: 68999: unrecognized processor name
