# Listing lines: number, address, bytes in groups of two, continuation lines,
# messages, cut texts. Expected lines follow the listing's layout rules: the
# line number right-aligned in four columns (with a blank for the sign), the
# address in four hex digits, up to four bytes padded to ten columns, a tab and
# the source text; further bytes four to a line, at most four such lines.
# Each subsection is padded to an even size with a zero byte, which belongs to
# the frag of the last line that put bytes there.

### page header, then each line with its address and bytes
file a.s
| .long 0x01020304,5
| .byte 1
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1 0000 0102 0304 \t.long 0x01020304,5
|    1      0000 0005 
|    2 0008 0100      \t.byte 1

### an instruction: nop is 4E71 (two bytes, nothing to pad)
file a.s
|  nop
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1 0000 4E71      \t nop

### two statements on one line share one record
file a.s
| .long 0x01020304; .long 5
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 0102 0304 \t.long 0x01020304; .long 5
|    1      0000 0005 

### twenty bytes at most are shown: four on the line, four on each of four more
file a.s
| .ascii "ABCDEFGHIJKLMNOPQRSTUVWXY"
| .byte 9
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 4142 4344 \t.ascii "ABCDEFGHIJKLMNOPQRSTUVWXY"
|    1      4546 4748 
|    1      494A 4B4C 
|    1      4D4E 4F50 
|    1      5152 5354 
|    2 0019 09        \t.byte 9

### lines without bytes: labels alone, comments, empty lines, skipped conditionals
file a.s
| here:
| | a comment
|
| .if 0
| .byte 5
| .endif
| .word 0x0a0b
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \there:
|    2               \t| a comment
|    3               \t
|    4               \t.if 0
|    5               \t.byte 5
|    6               \t.endif
|    7 0000 0A0B      \t.word 0x0a0b

### lines read while the absolute section is current are listed with their own numbers
# They make no record; each is still shown with its own number and without
# bytes, never with the address and bytes of the next record (.byte 2),
# which they did not produce.
file a.s
| a: .byte 1
| .offset 0
| f1: .ds.l 1
| f2: .ds.w 1
| .text
| .byte 2
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 01        \ta: .byte 1
|    2               \t.offset 0
|    3               \tf1: .ds.l 1
|    4               \tf2: .ds.w 1
|    5               \t.text
|    6 0001 02        \t.byte 2

### after an error the addresses show as ????, the error below its line
file a.s
| .byte 1,2
| .nosuch
| .word 0x1234
$ ozm -aln -o a.o a.s
status 1
stdout escaped
|    1 ???? 0102      \t.byte 1,2
|    2               \t.nosuch
| ****  Error:Unknown pseudo-op:  `.nosuch'
|    3 ???? 1234      \t.word 0x1234
stderr
| a.s: Assembler messages:
| a.s:2: Error: Unknown pseudo-op:  `.nosuch'
absent a.o

### a warning shows below its line; the object is still written
file a.s
| .byte 256
| .byte 2
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 00        \t.byte 256
| ****  Warning:Value 0x100 truncated to 0x0.
|    2 0001 02        \t.byte 2
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Value 0x100 truncated to 0x0.
exists a.o

### only the last message of a line is kept
file a.s
| .byte 256,512
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 0000      \t.byte 256,512
| ****  Warning:Value 0x200 truncated to 0x0.
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Value 0x100 truncated to 0x0.
| a.s:1: Warning: Value 0x200 truncated to 0x0.

### with -W warnings do not reach the listing either
file a.s
| .byte 256
$ ozm -W -aln -o a.o a.s
stdout escaped
|    1 0000 0000      \t.byte 256

### source texts are cut to 99 characters
file a.s
| .byte 7 | xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
| .byte 8
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 07        \t.byte 7 | xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx
|    2 0001 08        \t.byte 8

### a last line without a newline is listed with "..." behind it
file a.s noeol
| .byte 1
| .byte 2
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    2 0001 02        \t.byte 2...
stderr any

### standard input cannot be read back: its lines are listed with empty texts
stdin
| .byte 1
| .word 0x0203
$ ozm -aln -o a.o
stdout escaped
|    1 0000 01        \t
|    2 0001 0203 00   \t
