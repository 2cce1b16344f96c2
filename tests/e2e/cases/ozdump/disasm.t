# ozdump -d: the disassembly listing of COFF objects, S-records and raw
# binaries, the processor and syntax options, and the messages for bad input.
# The words are worked out from the manuals' instruction formats:
# moveq #1,d0 = 7001, subq.l #1,d0 = 5380, bne.s -4 = 66fc, jsr abs.l =
# 4eb9, lea abs.l,a0 = 41f9, rts = 4e75, nop = 4e71, extb.l d3 = 49c3.

### a COFF object: labels, a branch to a label, an undefined symbol named in its field, a section-relative field kept as its value
# table is 4 bytes past the start of .data, which follows the 20 bytes of
# .text: the field holds 0x18.
file a.s
| 	.text
| start:	moveq	#1,%d0
| 	.ln 3
| loop:	subq.l	#1,%d0
| 	bne.s	loop
| 	jsr	ext_fn
| 	lea	table+4,%a0
| 	rts
| 	.data
| table:	.long 1,2
$ ozm -o a.o a.s
$ ozdump -d a.o
stdout
| | section .text, address 0x00000000, 20 bytes
| 	.text
| start:
| /* 00000000  7001                     */	moveq	#1,%d0
| loop:
| | line 3
| /* 00000002  5380                     */	subq.l	#1,%d0
| /* 00000004  66fc                     */	bne.s	loop
| /* 00000006  4eb9 0000 0000           */	jsr	ext_fn	| reloc 32 ext_fn at 0x00000008
| /* 0000000c  41f9 0000 0018           */	lea	0x18.l,%a0	| reloc 32 .data at 0x0000000e
| /* 00000012  4e75                     */	rts

### branches to undefined symbols name them with their offsets; a pc-relative operand keeps its displacement
# A COFF field holds the symbol's offset less the place the displacement
# counts from: bsr.s ext+6 at 2 holds 6 - 4, beq.s ext at 4 holds 0 - 6,
# bsr.w ext at 6 holds 0 - 8; the lea displacement 0 - 0xc.
file a.s
| 	nop
| 	bsr.s	ext+6
| 	beq.s	ext
| 	bsr.w	ext
| 	lea	(ext,%pc),%a0
$ ozm -m68000 -o a.o a.s
$ ozdump -d --cpu=68000 a.o
stdout
| | section .text, address 0x00000000, 14 bytes
| 	.text
| /* 00000000  4e71                     */	nop
| /* 00000002  6102                     */	bsr.s	ext+6	| reloc DISP8 ext at 0x00000003
| /* 00000004  67fa                     */	beq.s	ext	| reloc DISP8 ext at 0x00000005
| /* 00000006  6100 fff8                */	bsr.w	ext	| reloc DISP16 ext at 0x00000008
| /* 0000000a  41fa fff4                */	lea	(-12,%pc),%a0	| reloc DISP16 ext at 0x0000000c

### MIT syntax: register-indirect forms with @, sizes with a colon, no dot before the size letter
file a.s
| 	move.w	(%a1)+,-(%a7)
| 	move.l	(8,%a0,%d1.l*4),%d2
| 	move.w	0x1234:w,%d0
$ ozm -o a.o a.s
$ ozdump -d --syntax=mit a.o
stdout
| | section .text, address 0x00000000, 10 bytes
| 	.text
| /* 00000000  3f19                     */	movew	%a1@+,%a7@-
| /* 00000002  2430 1c08                */	movel	%a0@(8,%d1:l:4),%d2
| /* 00000006  3038 1234                */	movew	0x1234:w,%d0

### S-records made by srec_cat: the load address and the start address from the records
file c.bin noeol escaped
| \x4e\x71\x60\xfc\x4e\x75
$ srec_cat c.bin -binary -offset 0x400 -o c.srec -motorola -address-length=3 -execution-start-address=0x400
$ ozdump -d c.srec
stdout
| | start address 0x00000400
| | section data at 0x00000400, address 0x00000400, 6 bytes
| /* 00000400  4e71                     */	nop
| /* 00000402  60fc                     */	bra.s	0x400
| /* 00000404  4e75                     */	rts

### a raw binary at the address --start gives; words that do not decode and an odd last byte are data
file c.bin noeol escaped
| \xff\xff\x4e\x71\x49\xc3\x4e
$ ozdump -d --start=0x1000 c.bin
stdout
| | section binary at 0x00001000, address 0x00001000, 7 bytes
| /* 00001000  ffff                     */	.word	0xffff
| /* 00001002  4e71                     */	nop
| /* 00001004  49c3                     */	extb.l	%d3
| /* 00001006  4e                       */	.byte	0x4e

### --cpu: extb.l is data on the 68000, an instruction from the 68020 on
file c.bin noeol escaped
| \x49\xc3
$ ozdump -d --start=0 --cpu=68000 c.bin
stdout contains
| /* 00000000  49c3                     */	.word	0x49c3
$ ozdump -d --start=0 --cpu=68030,no-68881 c.bin
stdout contains
| /* 00000000  49c3                     */	extb.l	%d3

### a file of no known format without --start
file c.bin noeol escaped
| \x12\x34\x56\x78
$ ozdump -d c.bin
status 1
stderr
| ozdump: c.bin: not a COFF, ELF or S-record file (give --start=ADDRESS for a raw binary)

### S-records with a wrong checksum, a wrong count, a bad digit
file bad.srec
| S10740004
| S10540004E71FF
file count.srec
| S1064000
file digit.srec
| S10540004E7G1B
$ ozdump -d bad.srec
status 1
stderr
| ozdump: bad.srec: line 1: odd number of hexadecimal digits
file bad.srec
| S10540004E71FF
$ ozdump -d bad.srec
status 1
stderr
| ozdump: bad.srec: line 1: checksum mismatch
$ ozdump -d count.srec
status 1
stderr
| ozdump: count.srec: line 1: the byte count does not match the record
$ ozdump -d digit.srec
status 1
stderr
| ozdump: digit.srec: line 1: not a hexadecimal digit

### a truncated ELF header
file t.elf noeol escaped
| \x7fELF\x01\x02\x01
$ ozdump -d t.elf
status 1
stderr
| ozdump: t.elf: truncated ELF header

### bad options: processor, syntax, start address, --start without -d, a missing file
file c.bin noeol escaped
| \x4e\x71
$ ozdump -d --cpu=68050 c.bin
status 1
stderr
| ozdump: unknown processor '68050'
$ ozdump -d --syntax=intel c.bin
status 1
stderr
| ozdump: unknown syntax 'intel' (mit or motorola)
$ ozdump -d --start=0x1zz c.bin
status 1
stderr
| ozdump: bad start address '0x1zz'
$ ozdump -d --start=0x100000000 c.bin
status 1
stderr
| ozdump: bad start address '0x100000000'
$ ozdump --start=0 c.bin
status 1
stderr
| ozdump: --start needs -d
$ ozdump -d missing.o
status 1
stderr
| ozdump: missing.o: No such file or directory

### a directory is refused with the system's message
$ ozdump -d --start=0 .
status 1
stderr
| ozdump: .: Is a directory
