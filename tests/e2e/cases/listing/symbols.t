# The symbol tables: symbols whose frag belongs to a listed line, with the
# file and line of that line, the segment name, the final value (section
# start added) and the name, in symbol-table order (file symbol, local
# symbols, section symbols, globals, undefined externals); then every other
# named symbol except registers.

### defined and undefined symbols with their final values
file a.s
| start: .long 1
| .data
| dat: .word 2
| val = 7
| .globl gl
| gl: .byte 3
| .long ext
$ ozm -as -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
| DEFINED SYMBOLS
|                  a.s:1      e0:00000000 start
|                  a.s:3      e1:00000004 dat
|                  a.s:6      e1:00000006 gl
|
| UNDEFINED SYMBOLS
| .file
| val
| .text
| .data
| .bss
| ext

### no symbols at all when the object is dropped before any was made
file a.s
| .err
$ ozm -asn -o a.o a.s
status 1
stdout
| NO DEFINED SYMBOLS
|
| NO UNDEFINED SYMBOLS
stderr
| a.s: Assembler messages:
| a.s:1: Error: .err encountered

### the symbol table follows the lines on a page of its own
file a.s
| x: .byte 1
$ ozm -a -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1 0000 0100      \tx: .byte 1
| \f68K QOR  a.s \t\t\tpage 2
|
|
| DEFINED SYMBOLS
|                  a.s:1      e0:00000000 x
|
| UNDEFINED SYMBOLS
| .file
| .text
| .data
| .bss
