# Included files are listed in place with their own line numbers; the page
# header names the top-level file most recently started.

### an included file's lines follow the include line
file a.s
| .byte 1
| .include "inc.s"
| .byte 3
file sub/inc.s
| in: .word 0x2222
$ ozm -Isub -alns -o a.o a.s
stdout escaped
|    1 0000 01        \t.byte 1
|    2               \t.include "inc.s"
|    1 0001 2222      \tin: .word 0x2222
|    3 0003 03        \t.byte 3
| DEFINED SYMBOLS
|            sub/inc.s:1      e0:00000001 in
|
| UNDEFINED SYMBOLS
| .file
| .text
| .data
| .bss

### two files: both listed, the header names the last one
file a.s
| .byte 1
file b.s
| .byte 2
$ ozm -al -o a.o a.s b.s
stdout escaped
| 68K QOR  b.s \t\t\tpage 1
|
|
|    1 0000 01        \t.byte 1
|    1 0001 02        \t.byte 2
