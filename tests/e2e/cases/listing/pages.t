# Page layout: a header of three lines (program text and file name with the
# page number, the title, the subtitle) opens every page; a page holds
# paper_height lines with its header; pages after the first begin with a form
# feed. Titles are taken from the records of the next ten lines when a page
# begins.

### a full page starts the next one with a form feed
file a.s
| .psize 6
| .byte 1
| .byte 2
| .byte 3
| .byte 4
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1               \t.psize 6
|    2 0000 01        \t.byte 1
|    3 0001 02        \t.byte 2
| \f68K QOR  a.s \t\t\tpage 2
|
|
|    4 0002 03        \t.byte 3
|    5 0003 04        \t.byte 4
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \t.psize 6
|    2 0000 01        \t.byte 1
|    3 0001 02        \t.byte 2
|    4 0002 03        \t.byte 3
|    5 0003 04        \t.byte 4

### titles and subtitles; eject starts a new page after its line
file a.s
| .title "First"
| .sbttl Part one
| .byte 1
| .eject
| .sbttl "Part two"
| .byte 2
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
| First
| Part one
|    1               \t.title "First"
|    2               \t.sbttl Part one
|    3 0000 01        \t.byte 1
|    4               \t.eject
| \f68K QOR  a.s \t\t\tpage 2
| First
| Part two
|    5               \t.sbttl "Part two"
|    6 0001 02        \t.byte 2
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \t.title "First"
|    2               \t.sbttl Part one
|    3 0000 01        \t.byte 1
|    4               \t.eject
|    5               \t.sbttl "Part two"
|    6 0001 02        \t.byte 2

### a title further than ten lines ahead waits for the next page
file a.s
| .psize 16
| .byte 2
| .byte 3
| .byte 4
| .byte 5
| .byte 6
| .byte 7
| .byte 8
| .byte 9
| .byte 10
| .byte 11
| .title "Late"
| .byte 13
| .byte 14
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1               \t.psize 16
|    2 0000 02        \t.byte 2
|    3 0001 03        \t.byte 3
|    4 0002 04        \t.byte 4
|    5 0003 05        \t.byte 5
|    6 0004 06        \t.byte 6
|    7 0005 07        \t.byte 7
|    8 0006 08        \t.byte 8
|    9 0007 09        \t.byte 9
|   10 0008 0A        \t.byte 10
|   11 0009 0B        \t.byte 11
|   12               \t.title "Late"
|   13 000a 0D        \t.byte 13
| \f68K QOR  a.s \t\t\tpage 2
| Late
|
|   14 000b 0E        \t.byte 14
### ttl, page and an empty title
file a.s
| .ttl Plain words
| .byte 1
| .page
| .title
| .byte 2
$ ozm -al -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
| Plain words
|
|    1               \t.ttl Plain words
|    2 0000 01        \t.byte 1
|    3               \t.page
| \f68K QOR  a.s \t\t\tpage 2
| Plain words
|
|    4               \t.title
|    5 0001 02        \t.byte 2

### a newline inside a quoted title is an error and sets no title
file a.s
| .title "abc
| .byte 1
$ ozm -f -al -o a.o a.s
status 1
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1               \t.title "abc
| ****  Error:New line in title
|    2 ???? 01        \t.byte 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: New line in title

### psize above 1000 warns and turns pages off
file a.s
| .psize 2000
| .byte 1
$ ozm -al -o a.o a.s
stdout escaped
|    1               \t.psize 2000
| ****  Warning:strange paper height, set to no form
|    2 0000 0100      \t.byte 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: strange paper height, set to no form

### a negative psize is refused the same way
file a.s
| .psize -1
| .byte 1
$ ozm -al -o a.o a.s
stdout escaped
|    1               \t.psize -1
| ****  Warning:strange paper height, set to no form
|    2 0000 0100      \t.byte 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: strange paper height, set to no form

### psize with a width, plen, llen and nopage
file a.s
| .psize 0,12
| .ascii "abcdefghij"
$ ozm -al -o a.o a.s
stdout escaped
|    1               \t.psize 0,12
|    2 0000 6162 6364 \t.ascii "abc
|    2      6566 6768 
|    2      696A 
file b.s
| .plen 4,9
| .llen 12
| .nopage
| .ascii "abcdefghij"
$ ozm -al -o b.o b.s
stdout escaped
|    1               \t.plen 4,9
|    2               \t.llen 12
|    3               \t.nopage
|    4 0000 6162 6364 \t.ascii "abc
|    4      6566 6768 
|    4      696A 

### lflags is accepted and changes nothing
file a.s
| .lflags whatever, 3
| .byte 1
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \t.lflags whatever, 3
|    2 0000 0100      \t.byte 1
