# nolist and list: each nolist takes the listing one step further off, each
# list one step back on; lines in between are read past, not shown.

### nolist ... list hide the lines in between
file a.s
| .byte 1
| .nolist
| .byte 2
| .byte 3
| .list
| .byte 4
$ ozm -aln -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    5               \t.list
|    6 0003 04        \t.byte 4

### two nolists need two lists; hidden labels still reach the symbol table
file a.s
| .byte 1
| .nolist
| .nolist
| hidden: .byte 2
| .list
| .byte 3
| .list
| .byte 4
$ ozm -alns -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    7               \t.list
|    8 0003 04        \t.byte 4
| DEFINED SYMBOLS
|                  a.s:4      e0:00000001 hidden
|
| UNDEFINED SYMBOLS
| .file
| .text
| .data
| .bss
