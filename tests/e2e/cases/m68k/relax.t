# Relaxation of branches and pc-relative references: the shortest form that
# reaches, at the byte, word and long limits in both directions, on the
# 68000 and the 68020, and the forms for other sections and undefined
# symbols. Expected bytes are worked out by hand; a displacement counts from
# the word that follows the opcode word (a full-format or brief-format one
# from its extension word).

### jra forward 126 and 127 bytes: byte form
file a.s
| 	jra L1
| 	.space 126
| L1:	jra L2
| 	.space 127
| L2:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 7e 00 00 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000080  60 7f 00 00 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000100  00 4e 71 00

### jra forward 128 bytes: word form
file a.s
| 	jra L1
| 	.space 128
| L1:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 00 00 82 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000080  00 00 00 00 4e 71

### jra backward -128: byte; -130: word
file a.s
| L1:	.space 126
| 	jra L1
| L2:	.space 128
| 	jra L2
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
|   00000070  00 00 00 00 00 00 00 00 00 00 00 00 00 00 60 80
$ ozdump -s a.o
stdout contains
|   00000100  60 00 ff 7e

### jra at the word limits forward
file a.s
| 	jra L1
| 	.space 32765
| L1:	jra L2
| 	.space 32766
| L2:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 00 7f ff 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00008000  00 60 ff 00 00 80 02 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00010000  00 00 00 00 00 4e 71 00

### jra at the word limits backward
file a.s
| L1:	.space 32766
| 	jra L1
| L2:	.space 32768
| 	jra L2
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
|   00007ff0  00 00 00 00 00 00 00 00 00 00 00 00 00 00 60 00
$ ozdump -s a.o
stdout contains
|   00008000  80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00010000  00 00 60 ff ff ff 7f fe

### 68000 long branches become jumps
file a.s
| 	jra L1
| 	jbsr L1
| 	jeq L1
| 	.space 40000
| L1:	nop
$ ozm -m68000 -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e f9 00 00 9c 54 4e b9 00 00 9c 54 66 06 4e f9
$ ozdump -s a.o
stdout contains
|   00000010  00 00 9c 54 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00009c50  00 00 00 00 4e 71
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000002, symbol: * (.text), type: 17 (32)
|   [[]1] address: 0x00000008, symbol: * (.text), type: 17 (32)
|   [[]2] address: 0x00000010, symbol: * (.text), type: 17 (32)

### 68020 long conditional branch
file a.s
| 	jeq L1
| 	.space 40000
| L1:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  67 ff 00 00 9c 44 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00009c40  00 00 00 00 00 00 4e 71

### branch to the next instruction takes the word form
file a.s
| 	jra L1
| L1:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 00 00 02 4e 71

### short branch with displacement 0 or -1
file a.s
| 	bra.s L1
| L1:	bra.s L1+1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid byte branch offset
| a.s:2: Error: invalid byte branch offset
absent a.o
$ ozm -aln -o a.o a.s
status 1
stderr any
stdout contains glob
|    1 ???? 6000 *bra.s L1
|    2 ???? 60FF *bra.s L1+1

### branches to another section and to undefined symbols, 68020
file a.s
| 	jbsr d1
| 	jra ext
| 	jeq ext
| 	.data
| d1:	.long 0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 ff 00 00 00 10 60 ff ff ff ff f8 67 ff ff ff
$ ozdump -s a.o
stdout contains
|   00000010  ff f2
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000002, symbol: * (.data), type: 20 (DISP32)
|   [[]1] address: 0x00000008, symbol: * (ext), type: 20 (DISP32)
|   [[]2] address: 0x0000000e, symbol: * (ext), type: 20 (DISP32)

### branches to another section and to undefined symbols, 68000
file a.s
| 	jbsr d1
| 	jra ext
| 	jeq ext
| 	.data
| d1:	.long 0
$ ozm -m68000 -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e b9 00 00 00 14 4e f9 00 00 00 00 66 06 4e f9
$ ozdump -s a.o
stdout contains
|   00000010  00 00 00 00

### 68000 reversed branch with -l uses a word address
file a.s
| 	jne ext
$ ozm -m68000 -l -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  67 04 4e f8 00 00
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000004, symbol: * (ext), type: 16 (16)

### dbf backward in reach and beyond
file a.s
| L1:	dbf %d0,L1
| L2:	.space 40000
| 	dbeq %d1,L2
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  51 c8 ff fe 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00009c40  00 00 00 00 57 c9 00 04 60 06 4e f9 00 00 00 04
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00009c4c, symbol: * (.text), type: 17 (32)

### dbf to an undefined symbol and to a constant
file a.s
| 	dbf %d0,ext
| 	dbf %d0,100
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  51 c8 00 04 60 06 4e f9 00 00 00 00 51 c8 00 56
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x0000000e, symbol: * (.file), type: 19 (DISP16)
|   [[]1] address: 0x00000008, symbol: * (ext), type: 17 (32)

### dbf to an undefined symbol with -l
file a.s
| 	dbf %d0,ext
$ ozm -l -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  51 c8 00 04 60 04 4e f8 00 00
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000008, symbol: * (ext), type: 16 (16)

### fjeq near, far and undefined
file a.s
| 	fjeq L1
| 	.space 100
| L1:	fjne L2
| 	.space 40000
| L2:	fjeq ext
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 81 00 66 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000060  00 00 00 00 00 00 00 00 f2 ce 00 00 9c 44 00 00
$ ozdump -s a.o
stdout contains
|   00009ca0  00 00 00 00 00 00 00 00 00 00 00 00 00 00 f2 c1
$ ozdump -s a.o
stdout contains
|   00009cb0  ff ff 63 50

### pc-relative address grows to the full format
file a.s
| 	lea L1(%pc),%a0
| 	.space 100
| L1:	lea L2(%pc),%a1
| 	.space 40000
| L2:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 fa 00 66 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000060  00 00 00 00 00 00 00 00 43 fb 01 70 00 00 9c 46
$ ozdump -s a.o
stdout contains
|   00009cb0  4e 71

### pc-relative address in another section
file a.s
| 	lea d1(%pc),%a0
| 	.data
| d1:	.long 0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 fb 01 70 00 00 00 06
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000004, symbol: * (.data), type: 20 (DISP32)

### absolute operand turned pc-relative
file a.s
| L1:	nop
| 	lea L1,%a0
| L2:	.space 40000
| 	lea L2,%a1
| 	lea d1,%a2
| 	.data
| d1:	.long 0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 41 fa ff fc 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00009c40  00 00 00 00 00 00 43 f9 00 00 00 06 45 f9 00 00
$ ozdump -s a.o
stdout contains
|   00009c50  9c 52

### absolute operand with -S stays absolute
file a.s
| L1:	nop
| 	lea L1,%a0
$ ozm -S -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 41 f9 00 00 00 00
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000004, symbol: * (.text), type: 17 (32)

### pc-indexed byte, word and long
file a.s
| 	lea L1(%pc,%d0),%a0
| 	.space 100
| L1:	lea L2(%pc,%d1.w),%a1
| 	.space 200
| L2:	lea L3(%pc,%d2),%a2
| 	.space 40000
| L3:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 fb 08 66 00 00 00 00 00 00 00 00 00 00 00 00
$ ozdump -s a.o
stdout contains
|   00000060  00 00 00 00 00 00 00 00 43 fb 11 20 00 cc 00 00
$ ozdump -s a.o
stdout contains
|   00000130  00 00 00 00 00 00 45 fb 29 30 00 00 9c 46 00 00
$ ozdump -s a.o
stdout contains
|   00009d70  00 00 00 00 00 00 00 00 00 00 00 00 00 00 4e 71

### pc-indexed is a byte on the 68000
file a.s
| 	lea L1(%pc,%d0),%a0
| 	.space 200
| L1:	nop
$ ozm -m68000 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: value out of range
absent a.o
$ ozm -m68000 -aln -o a.o a.s
status 1
stderr any
stdout contains glob
|    1 ???? 41FB 08CA *lea L1(%pc,%d0),%a0
$ ozm -m68000 -aln -o a.o a.s
status 1
stderr any
stdout contains glob
|    3 ???? 4E71 *L1:*nop

### pc-indexed reference to another section
file a.s
| 	lea d1(%pc,%d0),%a0
| 	.data
| d1:	.long 0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 fb 09 30 00 00 00 06
$ ozdump -r a.o
stdout contains glob
|   [[]0] address: 0x00000004, symbol: * (.data), type: 20 (DISP32)
