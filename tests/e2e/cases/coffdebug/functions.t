# Function definitions: the line-0 entry at .endef, the line pointer stored
# at ".bf", the size and end index set by the end-of-function symbol, and the
# place of the function in the symbol table.
#
# Layout used below: a file header of 20 bytes and three section headers of
# 40 put the contents of .text at 140; with no relocations the line numbers
# of .text follow its contents directly.

### a definition before its label merges into one symbol that stays in place
# _g is a defined global and moves behind the section symbols; the function
# _x keeps its place right after the file symbol and gets one aux entry.
file a.s
| .globl _g
| _g: .byte 0
| .def _x; .scl 2; .type 0x24; .endef
| _x: .byte 1
$ ozm -o a.o a.s
$ ozdump -t -l -y a.o
stdout
| section 1 line numbers (.text)
|   [0] function: symbol 2 (_x)
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _x, value: 0x00000001, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
|   [3] aux tag index: 0, function size: 0, line pointer: 0, end index: 0, tv index: 0
|   [4] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 2, relocations: 0, line numbers: 1
|   [6] name: .data, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 0, relocations: 0, line numbers: 0
|   [8] name: .bss, value: 0x00000002, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [9] aux section length: 0, relocations: 0, line numbers: 0
|   [10] name: _g, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0

### a definition after its label moves the label's symbol to the end of the chain
file a.s
| _x: .byte 1
| _y: .byte 2
| .def _x; .scl 2; .type 0x24; .endef
$ ozm -o a.o a.s
$ ozdump -t -l -y a.o
stdout
| section 1 line numbers (.text)
|   [0] function: symbol 3 (_x)
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _y, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0
|   [3] name: _x, value: 0x00000000, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
|   [4] aux tag index: 0, function size: 0, line pointer: 0, end index: 0, tv index: 0
|   [5] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 2, relocations: 0, line numbers: 1
|   [7] name: .data, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0
|   [9] name: .bss, value: 0x00000002, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [10] aux section length: 0, relocations: 0, line numbers: 0

### a whole function: .bf, a block, .ef and the end-of-function symbol
# .text holds 5 bytes, padded to 6: contents at 140, line numbers at 146, so
# the line-0 entry (offset 0 of the table) is at file offset 146. The block's
# end index is the index after .eb and its aux entry (8 + 2); the function's
# end index is the index the end-of-function symbol would have had (12), and
# its size is that symbol's value 5 minus the function's value 0. The
# end-of-function symbol itself is not written.
file a.s
| .file "f.c"
| .def _f; .val _f; .scl 2; .type 0x24; .endef
| _f: .byte 1
| .def .bf; .val .; .scl 101; .line 10; .endef
| .ln 1
| .byte 2, 3
| .def .bb; .val .; .scl 100; .line 2; .endef
| .ln 2
| .byte 4
| .def .eb; .val .; .scl 100; .line 3; .endef
| .ln 3
| .byte 5
| .def .ef; .val .; .scl 101; .line 4; .endef
| .def _f; .val .; .scl -1; .endef
$ ozm -o a.o a.s
$ ozdump -t -l -y a.o
stdout
| section 1 line numbers (.text)
|   [0] function: symbol 2 (_f)
|   [1] address: 0x00000001, line: 1
|   [2] address: 0x00000003, line: 2
|   [3] address: 0x00000004, line: 3
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: f.c
|   [2] name: _f, value: 0x00000000, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
|   [3] aux tag index: 0, function size: 5, line pointer: 146, end index: 12, tv index: 0
|   [4] name: .bf, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [5] aux tag index: 0, line number: 10, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [6] name: .bb, value: 0x00000003, section: 1 (.text), type: 0x0000, class: 100 (block), aux: 1
|   [7] aux tag index: 0, line number: 2, size: 0, line pointer: 0, end index: 10, tv index: 0
|   [8] name: .eb, value: 0x00000004, section: 1 (.text), type: 0x0000, class: 100 (block), aux: 1
|   [9] aux tag index: 0, line number: 3, size: 0, line pointer: 0, end index: 0, tv index: 0
|   [10] name: .ef, value: 0x00000005, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [11] aux tag index: 0, line number: 4, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [12] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [13] aux section length: 6, relocations: 0, line numbers: 4
|   [14] name: .data, value: 0x00000006, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [15] aux section length: 0, relocations: 0, line numbers: 0
|   [16] name: .bss, value: 0x00000006, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [17] aux section length: 0, relocations: 0, line numbers: 0

### two functions: each line pointer points at its own line-0 entry
# .text holds 4 bytes: line numbers at 144. _a's line-0 entry is entry 0
# (offset 0, file offset 144), _b's is entry 2 (offset 12, file offset 156).
file a.s
| .def _a; .scl 2; .type 0x24; .endef
| _a: .byte 1
| .def .bf; .val .; .scl 101; .endef
| .ln 1
| .byte 2
| .def _a; .val .; .scl 255; .endef
| .def _b; .scl 3; .type 0x24; .endef
| _b: .byte 3
| .def .bf; .val .; .scl 101; .endef
| .ln 1
| .byte 4
| .def _b; .val .; .scl 255; .endef
$ ozm -o a.o a.s
$ ozdump -t -l -y a.o
stdout
| section 1 line numbers (.text)
|   [0] function: symbol 2 (_a)
|   [1] address: 0x00000001, line: 1
|   [2] function: symbol 5 (_b)
|   [3] address: 0x00000003, line: 1
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _a, value: 0x00000000, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
|   [3] aux tag index: 0, function size: 2, line pointer: 144, end index: 5, tv index: 0
|   [4] name: .bf, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 0
|   [5] name: _b, value: 0x00000002, section: 1 (.text), type: 0x0024, class: 3 (static), aux: 1
|   [6] aux tag index: 0, function size: 2, line pointer: 156, end index: 8, tv index: 0
|   [7] name: .bf, value: 0x00000003, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 0
|   [8] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [9] aux section length: 4, relocations: 0, line numbers: 4
|   [10] name: .data, value: 0x00000004, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [11] aux section length: 0, relocations: 0, line numbers: 0
|   [12] name: .bss, value: 0x00000004, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [13] aux section length: 0, relocations: 0, line numbers: 0

### .bf without a preceding function: a plain note on standard error, not counted
file a.s
| .def .bf; .val .; .scl 101; .endef
$ ozm -o a.o a.s
stderr
| `.bf' symbol without preceding function
exists a.o

### a second .bf notes the missing function and keeps the first line pointer
# .text holds 2 bytes: line numbers at 142.
file a.s
| .def _f; .scl 2; .type 0x24; .endef
| _f: .byte 1
| .def .bf; .val .; .scl 101; .endef
| .def .bf; .val .; .scl 101; .endef
$ ozm -o a.o a.s
stderr
| `.bf' symbol without preceding function
$ ozdump -t -y a.o
stdout contains
|   [2] name: _f, value: 0x00000000, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
|   [3] aux tag index: 0, function size: 0, line pointer: 142, end index: 0, tv index: 0

### a function type with the typedef class is no function
file a.s
| .def fn_t; .scl 13; .type 0x24; .endef
$ ozm -o a.o a.s
$ ozdump -t -l a.o
stdout
| line numbers: none
