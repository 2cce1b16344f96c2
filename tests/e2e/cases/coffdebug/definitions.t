# .def ... .endef records: merging into the real symbol of the name, values
# from .val, and what each storage class does at .endef.

### a definition after a data label merges into it and leaves it in place
# .data holds 7 bytes, padded to 8; .text is empty, so .data starts at 0.
file a.s
| .data
| _v: .long 0
| .short 0
| _w: .byte 1
| .def _v; .val _v; .scl 3; .type 8; .size 6; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _v, value: 0x00000000, section: 2 (.data), type: 0x0008, class: 3 (static), aux: 1
|   [3] aux tag index: 0, line number: 0, size: 6, dimensions: 0 0 0 0, tv index: 0
|   [4] name: _w, value: 0x00000006, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [5] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 0, relocations: 0, line numbers: 0
|   [7] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 8, relocations: 0, line numbers: 0
|   [9] name: .bss, value: 0x00000008, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [10] aux section length: 0, relocations: 0, line numbers: 0

### .val naming another symbol takes that symbol's value and section
# .val creates _target (undefined, chained) before .endef appends _alias.
file a.s
| .def _alias; .val _target; .scl 3; .endef
| .data
| .byte 0
| _target: .byte 1
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _target, value: 0x00000001, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [3] name: _alias, value: 0x00000001, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [4] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 0, relocations: 0, line numbers: 0
|   [6] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 2, relocations: 0, line numbers: 0
|   [8] name: .bss, value: 0x00000002, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [9] aux section length: 0, relocations: 0, line numbers: 0

### storage classes: absolute debug, debug, tags, the unexpected ones
# 4 (register variable) and 257 (low 8 bits: 1) go to the absolute section;
# 13 (typedef) to the debug section; 12 (union tag) is a tag in the debug
# section; 5 gets the warning and is kept as it is.
file a.s
| .def r; .val 3; .scl 4; .endef
| .def t; .scl 13; .type 4; .endef
| .def u; .scl 12; .endef
| .def w; .scl 5; .endef
| .def n; .scl 257; .endef
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:4: Warning: unexpected storage class 5
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: r, value: 0x00000003, section: -1 (absolute), type: 0x0000, class: 4, aux: 0
|   [3] name: t, value: 0x00000000, section: -2 (debug), type: 0x0004, class: 13, aux: 0
|   [4] name: u, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 12 (union tag), aux: 0
|   [5] name: w, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 5, aux: 0
|   [6] name: n, value: 0x00000000, section: -1 (absolute), type: 0x0000, class: 1, aux: 0
|   [7] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0
|   [9] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [10] aux section length: 0, relocations: 0, line numbers: 0
|   [11] name: .bss, value: 0x00000000, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [12] aux section length: 0, relocations: 0, line numbers: 0

### a definition of a long name puts the name into the string table
file a.s
| .def a_long_member; .val 2; .scl 8; .type 4; .endef
$ ozm -o a.o a.s
$ ozdump -t -y -S a.o
stdout contains
|   [2] name: a_long_member (string offset 4), value: 0x00000002, section: -1 (absolute), type: 0x0004, class: 8, aux: 0
stdout contains
| string table (size 18)
|   4: a_long_member
