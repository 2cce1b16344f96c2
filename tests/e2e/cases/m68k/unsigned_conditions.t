# "lo" and "hs", the unsigned-comparison names of the conditions cs (0101)
# and cc (0100), in every integer family: branches of each size, the
# relaxable j forms, scc, dbcc and trapcc. Words from the condition-code
# table and the instruction formats of the 68000 family reference manual;
# displacements counted by hand (checked with capstone).

### every lo/hs spelling, MIT syntax
file a.s
| 	blo.s 1f
| 	blo.b 1f
| 	blo.w 1f
| 	blo.l 1f
| 	blo 1f
| 	bhs.l 1f
| 	jlo 1f
| 	jhs 1f
| 	jblo 1f
| 	jbhs 1f
| 	nop
| 1:	slo %d0
| 	shs %d1
| 	slo.b %d2
| 	shs.b %d3
| 	dblo %d0,1b
| 	dblo.w %d1,1b
| 	traplo
| 	traphs
| 	traplo.w #1
| 	traphs.w #2
| 	traplo.l #3
| 	traphs.l #4
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  65 20 65 1e 65 00 00 1c 65 ff 00 00 00 18 65 00
|   00000010  00 12 64 ff 00 00 00 0e 65 08 64 06 65 04 64 02
|   00000020  4e 71 55 c0 54 c1 55 c2 54 c3 55 c8 ff f6 55 c9
|   00000030  ff f2 55 fc 54 fc 55 fa 00 01 54 fa 00 02 55 fb
|   00000040  00 00 00 03 54 fb 00 00 00 04

### jlo on the 68000 to another section: bcc over a jmp
file a.s
| 	jlo far
| 	jhs far
$ ozm -m68000 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  64 06 4e f9 00 00 00 00 65 06 4e f9 00 00 00 00
stdout contains
| section 1 relocations (.text)
|   [0] address: 0x00000004, symbol: 8 (far), type: 17 (32)
|   [1] address: 0x0000000c, symbol: 8 (far), type: 17 (32)

### MRI mode: unsized blo and bhs relax like bcs and bcc
# bcs right before its target would have displacement 0: the word form.
file a.s
|  blo lab
|  bhs lab
|  bcs lab
| lab nop
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  65 06 64 04 65 00 00 02 4e 71

### traplo is refused on the 68000 as trapcs is; shs is accepted
file a.s
| 	traplo
| 	shs %d0
| 	trapcs
$ ozm -m68000 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs 68020 or 68030 or 68040 or 68060 or cpu32 or 68k or 68ec020 or 68ec030 or 68ec040 or 68330 or 68331 or 68332 or 68333 or 68340 or 68360 -- statement `
| a.s:3: Error: invalid instruction for this architecture; needs 68020 or 68030 or 68040 or 68060 or cpu32 or 68k or 68ec020 or 68ec030 or 68ec040 or 68330 or 68331 or 68332 or 68333 or 68340 or 68360 -- statement `
