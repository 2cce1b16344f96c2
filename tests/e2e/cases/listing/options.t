# The -a sub-options: l lines, s symbols, n no pages, h high-level source,
# d no debugging directives, =file the listing file; bare -a is hls.

### without l or s nothing is printed
file a.s
| .byte 1
$ ozm -an -o a.o a.s
$ ozm -ah -o a.o a.s
$ ozm -ad -o a.o a.s
$ ozm -andh -o a.o a.s
exists a.o

### -a then -an: lines and symbols without pages
file a.s
| x: .byte 1
$ ozm -a -an -o a.o a.s
stdout escaped
|    1 0000 0100      \tx: .byte 1
| DEFINED SYMBOLS
|                  a.s:1      e0:00000000 x
|
| UNDEFINED SYMBOLS
| .file
| .text
| .data
| .bss

### -ad leaves out the debugging directives
file a.s
| .byte 1
|   .ln 3
| .byte 2
$ ozm -alnd -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    3 0001 02        \t.byte 2
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    2               \t  .ln 3
|    3 0001 02        \t.byte 2

### -a=file writes the listing there
file a.s
| .byte 1
$ ozm -aln=out.lst -o a.o a.s
contents out.lst escaped
|    1 0000 0100      \t.byte 1
exists a.o

### a listing file that cannot be created: message, listing on standard output
file a.s
| .byte 1
$ ozm -aln=nodir/out.lst -o a.o a.s
stdout escaped
|    1 0000 0100      \t.byte 1
stderr
| a.s: Assembler messages:
| a.s:1: can't open list file: nodir/out.lst: No such file or directory
exists a.o

### the listing is printed when the object is dropped too
file a.s
| .byte 1
| .err
$ ozm -aln -o a.o a.s
status 1
stdout escaped
|    1 ???? 01        \t.byte 1
|    2               \t.err
| ****  Error:.err encountered
stderr
| a.s: Assembler messages:
| a.s:2: Error: .err encountered
absent a.o
