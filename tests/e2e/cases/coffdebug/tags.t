# Structure tags: .tag links a member or variable to its tag's symbol index,
# the end-of-structure symbol gives the tag its end index.

### a structure with members, its end and a variable of its type
# Indexes: fake 0-1, _v 2-3 (its label came first), _s 4-5, _a 6, _p 7-8,
# .eos 9-10; the tag's end index is the index after .eos and its aux (11).
file a.s
| .data
| _v: .long 0
| .short 0
| .def _s; .scl 10; .type 8; .size 6; .endef
| .def _a; .val 0; .scl 8; .type 4; .endef
| .def _p; .val 4; .scl 8; .type 0x18; .tag _s; .endef
| .def .eos; .val 6; .scl 102; .tag _s; .size 6; .endef
| .def _v; .scl 3; .type 8; .tag _s; .size 6; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _v, value: 0x00000000, section: 2 (.data), type: 0x0008, class: 3 (static), aux: 1
|   [3] aux tag index: 4, line number: 0, size: 6, dimensions: 0 0 0 0, tv index: 0
|   [4] name: _s, value: 0x00000000, section: -2 (debug), type: 0x0008, class: 10 (structure tag), aux: 1
|   [5] aux tag index: 0, line number: 0, size: 6, line pointer: 0, end index: 11, tv index: 0
|   [6] name: _a, value: 0x00000000, section: -1 (absolute), type: 0x0004, class: 8, aux: 0
|   [7] name: _p, value: 0x00000004, section: -1 (absolute), type: 0x0018, class: 8, aux: 1
|   [8] aux tag index: 4, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [9] name: .eos, value: 0x00000006, section: -1 (absolute), type: 0x0000, class: 102 (end of structure), aux: 1
|   [10] aux tag index: 4, line number: 0, size: 6, dimensions: 0 0 0 0, tv index: 0
|   [11] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [12] aux section length: 0, relocations: 0, line numbers: 0
|   [13] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [14] aux section length: 6, relocations: 0, line numbers: 0
|   [15] name: .bss, value: 0x00000006, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [16] aux section length: 0, relocations: 0, line numbers: 0

### a tag used before its definition, and a tag never defined
# The earlier reference names the tag defined later; a tag that never gets
# a definition leaves the index 0 and adds no symbol.
file a.s
| .def _p; .val 0; .scl 8; .type 0x18; .tag _n; .endef
| .def _n; .scl 10; .type 8; .size 4; .endef
| .def _q; .val 4; .scl 8; .type 0x18; .tag _nowhere; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: _p, value: 0x00000000, section: -1 (absolute), type: 0x0018, class: 8, aux: 1
|   [3] aux tag index: 4, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [4] name: _n, value: 0x00000000, section: -2 (debug), type: 0x0008, class: 10 (structure tag), aux: 1
|   [5] aux tag index: 0, line number: 0, size: 4, line pointer: 0, end index: 0, tv index: 0
|   [6] name: _q, value: 0x00000004, section: -1 (absolute), type: 0x0018, class: 8, aux: 1
|   [7] aux tag index: 0, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [8] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [9] aux section length: 0, relocations: 0, line numbers: 0
|   [10] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [11] aux section length: 0, relocations: 0, line numbers: 0
|   [12] name: .bss, value: 0x00000000, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [13] aux section length: 0, relocations: 0, line numbers: 0

### a second tag of the same name serves the references after it
file a.s
| .def _t; .scl 10; .size 2; .endef
| .def _m; .val 0; .scl 8; .tag _t; .endef
| .def _t; .scl 10; .size 4; .endef
| .def _k; .val 0; .scl 8; .tag _t; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [2] name: _t, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 10 (structure tag), aux: 1
|   [3] aux tag index: 0, line number: 0, size: 2, line pointer: 0, end index: 0, tv index: 0
|   [4] name: _m, value: 0x00000000, section: -1 (absolute), type: 0x0000, class: 8, aux: 1
|   [5] aux tag index: 2, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [6] name: _t, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 10 (structure tag), aux: 1
|   [7] aux tag index: 0, line number: 0, size: 4, line pointer: 0, end index: 0, tv index: 0
|   [8] name: _k, value: 0x00000000, section: -1 (absolute), type: 0x0000, class: 8, aux: 1
|   [9] aux tag index: 6, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0

### a tag defined with a symbol value still serves the earlier references
# A value taken from another symbol puts the tag straight onto the chain,
# without the search by name; the earlier .tag still finds it.
file a.s
| .def m; .scl 8; .tag t; .endef
| .def t; .val other; .scl 10; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [2] name: m, value: 0x00000000, section: -1 (absolute), type: 0x0000, class: 8, aux: 1
|   [3] aux tag index: 4, line number: 0, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [4] name: t, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 10 (structure tag), aux: 0
