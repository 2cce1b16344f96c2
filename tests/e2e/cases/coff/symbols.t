# Symbol names and the string table.

### a nine-character name goes to the string table at offset 4
# eightchr (exactly 8 characters) stays inline. The global longname9 is
# numbered after the section symbols: 9.
file a.s
| .globl longname9
| longname9: .byte 1
| eightchr: .byte 2
$ ozm -o a.o a.s
$ ozdump -t -y -S a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: eightchr, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0
|   [3] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [4] aux section length: 2, relocations: 0, line numbers: 0
|   [5] name: .data, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 0, relocations: 0, line numbers: 0
|   [7] name: .bss, value: 0x00000002, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0
|   [9] name: longname9 (string offset 4), value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
| string table (size 14)
|   4: longname9

### a file name longer than 14 characters goes to the string table
file a.s
| .file "a_very_long_file_name.c"
$ ozm -o a.o a.s
$ ozdump -t -y -S a.o
stdout contains
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: a_very_long_file_name.c (string offset 4)
|   [2] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
stdout contains
| string table (size 28)
|   4: a_very_long_file_name.c

### each file symbol keeps its own long name, newest first in the table
# Every .file moves its symbol to the front, so the table holds d, c, b, a.
# The long names get offsets in table order: the 20 characters of d's at 4,
# then a's 18 at 4 + 21 = 25; the table is 25 + 19 = 44 bytes. Values link
# each file symbol to the index of the one before it in the table.
file a.s
| .file "aaaaaaaaaaaaaaaa.c"
| .file "b.c"
| .file "c.c"
| .file "dddddddddddddddddd.c"
$ ozm -o a.o a.s
$ ozdump -t -y -S a.o
stdout contains
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: dddddddddddddddddd.c (string offset 4)
|   [2] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [3] aux file name: c.c
|   [4] name: .file, value: 0x00000002, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [5] aux file name: b.c
|   [6] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [7] aux file name: aaaaaaaaaaaaaaaa.c (string offset 25)
stdout contains
| string table (size 44)
|   4: dddddddddddddddddd.c
|   25: aaaaaaaaaaaaaaaa.c

### local labels stay out of the symbol table
file a.s
| .L1: .byte 1
| 1: .byte 2
| .long 1b
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [3] aux section length: 6, relocations: 1, line numbers: 0
|   [4] name: .data, value: 0x00000006, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 0, relocations: 0, line numbers: 0
|   [6] name: .bss, value: 0x00000006, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 0, relocations: 0, line numbers: 0
