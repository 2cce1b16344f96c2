# Fill and maximum operands of the alignment directives: .balign, .balignw,
# .balignl N[,FILL[,MAX]] and .p2align/.align P[,FILL[,MAX]]. A 16- or
# 32-bit fill pattern is repeated up to the aligned address, big-endian;
# bytes the pattern leaves at the start of the gap are zeros. When more than
# MAX bytes would be needed, nothing is padded. Bytes worked out by hand.

### .balignw and .balignl patterns
file a.s
| 	.byte 1
| 	.balignw 4,0x4e71
| 	.byte 2
| 	.balignl 8,0x11223344
| 	.byte 3
| 	.balignl 16,0xaabbccdd
| 	.byte 4
| 	.balignw 8,0x12345
| 	.byte 5
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00 4e 71 02 00 00 00 03 00 00 00 aa bb cc dd
|   00000010  04 00 23 45 23 45 23 45 05 00

### .p2align and .balign with a maximum
file a.s
| 	.byte 1
| 	.p2align 3,0xee,2
| 	.byte 2
| 	.p2align 2,,2
| 	.byte 3
| 	.balign 4,0xff,0
| 	.byte 4
| 	.balign 8,0x77,4
| 	.byte 5
| 	.balignw 8,0x4e71,3
| 	.byte 6
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 00 00 03 04 77 77 05 06

### the maximum follows the addresses relaxation settles
# The branch is 2 bytes as first estimated (a gap of 1 byte, within the
# maximum of 2) and 4 once its target is too far: the gap would be 3 bytes,
# so there is none. far ends up at 4 + 1 + 1 + 200 = 0xce.
file a.s
| 	jra far
| 	.byte 1
| 	.p2align 2,0xee,2
| 	.byte 2
| 	.fill 200,1,0
| far:	rts
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 00 00 cc 01 02 00 00 00 00 00 00 00 00 00 00

### in data, an empty fill is the default fill, an empty maximum none
file a.s
| 	.data
| 	.byte 1
| 	.balignl 4,,3
| 	.long 0x01020304
| 	.align 3,0x55,7
| 	.byte 9
| 	.p2align 2,0x66,
| 	.byte 10
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 2 contents (.data)
|   00000000  01 00 00 00 01 02 03 04 09 66 66 66 0a 00

### a negative maximum and a byte count that is no power of 2
file a.s
| 	.byte 1
| 	.balignw 4,0,-1
| 	.balignl 6
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Alignment maximum negative. 0 assumed.
| a.s:3: Error: Alignment not a power of 2
absent a.o
