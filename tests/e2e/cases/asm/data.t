# Data directives: values, strings, floats as raw bits, fill and space.
# Expected bytes are the documented ones; .text is padded to an even size.

### byte values
file a.s
| .byte 1,2,3
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 00

### byte -1 is stored silently
file a.s
| .byte -1
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  ff 00

### byte 256 is truncated with a warning
file a.s
| .byte 256
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Value 0x100 truncated to 0x0.
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00

### byte -129 keeps its low bits silently
file a.s
| .byte -129
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  7f 00

### word truncation
file a.s
| .word 0x12345
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Value 0x12345 truncated to 0x2345.
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  23 45

### long of a bignum
file a.s
| .long 0x123456789
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Bignum truncated to 4 bytes
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  23 45 67 89

### quad -1
file a.s
| .quad -1
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  ff ff ff ff ff ff ff ff

### quad of an unsigned-looking constant
file a.s
| .quad 0xFFFFFFFF
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 00 ff ff ff ff

### quad -2
file a.s
| .quad -2
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  ff ff ff ff ff ff ff fe

### octa of a negated bignum
file a.s
| .octa -0x100000000
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  ff ff ff ff ff ff ff ff ff ff ff ff 00 00 00 00

### long of a float is an error
file a.s
| .long 0f1.5
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: floating point number invalid; zero assumed
absent a.o

### empty byte and ascii store nothing
file a.s
| .byte
| .ascii
| .byte 7
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  07 00

### a missing value is zero
file a.s
| .byte 1,,2
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: zero assumed for missing expression
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00 02 00

### asciz with an escape
file a.s
| .asciz "ab\n"
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 62 0a 00

### octal and hex escapes
file a.s
| .ascii "\101\x41\18"
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 41 10 00

### angle-bracket bytes
file a.s
| .ascii <65>,"B"
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 42

### escaped quote
file a.s
| .ascii "a\"b"
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 22 62 00

### strings without commas
file a.s
| .ascii "ab" "cd"<0>
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 62 63 64 00 00

### raw float bits without scrubbing
file a.s
| .float :3F800000
$ ozm -f -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  3f 80 00 00

### raw float bits after a blank: the colon form without a type letter
# The scrubber joins « :» to the directive's name; it stays the directive.
file a.s
| .float :3F800000
| .double :4
| .float :3f_80
| .SINGLE :3F800000, :40_00
| .dc.d :_3ff0
| .float :123456789A
| .byte 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:6: Warning: Floating point constant too large
| a.s:6: Error: Rest of line ignored. First ignored character is `9'.
absent a.o
$ ozm -aln -o a.o a.s
status 1
stderr any
stdout contains glob
|    1 ???? 3F80 0000 *.float :3F800000
|    2 ???? 4000 0000 *.double :4
|    2      0000 0000 *
|    3 ???? 3F80 0000 *.float :3f_80
|    4 ???? 3F80 0000 *.SINGLE :3F800000, :40_00
|    4      4000 0000 *
|    5 ???? 3FF0 0000 *.dc.d :_3ff0
|    5      0000 0000 *
|    6              *.float :123456789A
| ****  Error:Rest of line ignored. First ignored character is `9'.
|    7 ???? 01 *.byte 1

### raw double bits
file a.s
| .double 0d:4
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  40 00 00 00 00 00 00 00

### raw float bits with underscores
file a.s
| .float 0r:3f_80
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  3f 80 00 00

### too many raw float digits
file a.s
| .float 0f:123456789A
| .byte 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Floating point constant too large
| a.s:1: Error: Rest of line ignored. First ignored character is `9'.
absent a.o

### fill with a pattern
file a.s
| .fill 3,2,0x1234
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  12 34 12 34 12 34

### fill with size 8
file a.s
| .fill 2,8,1
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 00

### fill with repeat 0
file a.s
| .fill 0,1,1
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Repeat < 0, .fill ignored
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   none

### fill size clamped
file a.s
| .fill 4,9
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .fill size clamped to 8.
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00
|   00000010  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00

### space with a fill byte
file a.s
| .space 4,0xAA
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  aa aa aa aa

### space 0 warns
file a.s
| .space 0
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .space repeat count is zero, ignored
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   none

### space negative warns
file a.s
| .space -2
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .space repeat count is negative, ignored
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   none

### ds.l reserves words
file a.s
| .ds.l 3
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 00 00 00 00 00 00 00 00 00

### dcb.w fills bytes, not words
file a.s
| .dcb.w 3,0x1234
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  34 34 34 34 34 34

### rva without a symbol is fatal
file a.s
| .rva 4
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Fatal error: rva without symbol
absent a.o

### rva of a symbol is fatal
file a.s
| .rva sym
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Fatal error: rva not supported
absent a.o

### expected closing angle bracket
file a.s
| .ascii <65
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Expected <nn>
absent a.o
### the absolute section only counts
file a.s
| .offset 0
| .long 0
| .space 6
| x:
| .text
| .long x
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 0a

### storing a value in the absolute section is an error
file a.s
| .offset 0
| .long 5
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: attempt to store value in absolute section
absent a.o

### MRI: a decimal number with a point is a float, invalid in an integer
file a.s
|  dc.l 1.5
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: floating point number invalid; zero assumed

### a decimal number with a fraction is a float, invalid in an integer
file a.s
| .long 1.5
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: floating point number invalid; zero assumed

### wide values: truncation, zero and one fill words, negation with carries
# -0x123456789 is ...fffe dcba 9877 in two's complement.
file a.s
| .byte 0x123456789
| .quad 0x123456789
| .quad -0x123456789
| .octa 0x112233445566778899
| .word -0x123456789
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Bignum truncated to 1 bytes
| a.s:5: Warning: Bignum truncated to 2 bytes
$ ozdump -t -s a.o
stdout contains
|   00000000  89 00 00 00 01 23 45 67 89 ff ff ff fe dc ba 98
|   00000010  77 00 00 00 00 00 00 00 11 22 33 44 55 66 77 88
|   00000020  99 98 77 00

### storage for a count defined later is scaled by its size
file a.s
| .ds.l n
| .byte 1
| n = 3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00 00 00 00 00 00 00 00 00 01 00

### storage counts wrap around like other values
# 0x40000001 longs are 0x100000004 bytes, 4 in 32 bits.
file a.s
| .ds.l 0x40000001
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00

### contents far larger than the object writer's buffer come out whole
# 300,000 bytes of 0x5a, 100,000 words 0102, a byte 07, zeros up to 600,000,
# a byte 08 and the even padding; the section's bytes are cut out of the
# object by its header (size at 36, file offset at 40).
file a.s
| .space 300000, 0x5a
| .fill 100000, 2, 0x0102
| .byte 7
| .org 600000
| .byte 8
$ ozm -o a.o a.s
$ python3 -c "import struct; d = open('a.o', 'rb').read(); n, at = struct.unpack('>II', d[36:44]); open('got.bin', 'wb').write(d[at:at + n])"
$ python3 -c "open('want.bin', 'wb').write(b'\x5a' * 300000 + b'\x01\x02' * 100000 + b'\x07' + bytes(600000 - 500001) + b'\x08\x00')"
same got.bin want.bin
