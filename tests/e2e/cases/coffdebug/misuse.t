# Directives of a definition used outside one, and a .def inside one: each
# is a warning, the directive is ignored, and the object is still written.

### every directive outside a definition, a nested .def, .line outside
# .tag outside makes no tag; the nested .def b leaves the description on a;
# .line outside a definition is a line-number directive.
file a.s
| .dim 1
| .endef
| .scl 2
| .size 4
| .tag x
| .type 4
| .val 1
| .def a; .def b; .scl 3; .endef
| .line 9
| .byte 1
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .dim pseudo-op used outside of .def/.endef: ignored.
| a.s:2: Warning: .endef pseudo-op used outside of .def/.endef: ignored.
| a.s:3: Warning: .scl pseudo-op used outside of .def/.endef ignored.
| a.s:4: Warning: .size pseudo-op used outside of .def/.endef ignored.
| a.s:5: Warning: .tag pseudo-op used outside of .def/.endef ignored.
| a.s:6: Warning: .type pseudo-op used outside of .def/.endef ignored.
| a.s:7: Warning: .val pseudo-op used outside of .def/.endef ignored.
| a.s:8: Warning: .def pseudo-op used inside of .def/.endef: ignored.
$ ozdump -t -l -y a.o
stdout
| section 1 line numbers (.text)
|   [0] address: 0x00000000, line: 9
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: a, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 3 (static), aux: 0
|   [3] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [4] aux section length: 2, relocations: 0, line numbers: 1
|   [5] name: .data, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 0, relocations: 0, line numbers: 0
|   [7] name: .bss, value: 0x00000002, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0

### -Z: the warnings keep the object from being written
file a.s
| .scl 2
$ ozm -Z -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .scl pseudo-op used outside of .def/.endef ignored.
absent a.o

### .ln inside a definition is ignored with a warning; .appline there is recorded
file a.s
| .byte 1
| .def y; .ln 4; .appline 6; .endef
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: .ln pseudo-op inside .def/.endef: ignored.
$ ozdump -t -l a.o
stdout
| section 1 line numbers (.text)
|   [0] address: 0x00000001, line: 6
