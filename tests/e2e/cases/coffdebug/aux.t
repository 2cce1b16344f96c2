# The auxiliary entry of a definition: .dim, .size and .line.

### four dimensions, a size and a line number
file a.s
| .def _arr; .val 0; .scl 8; .type 0x34; .dim 2,3,4,5; .size 240; .endef
| .def _l; .val 1; .scl 8; .line 77; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [2] name: _arr, value: 0x00000000, section: -1 (absolute), type: 0x0034, class: 8, aux: 1
|   [3] aux tag index: 0, line number: 0, size: 240, dimensions: 2 3 4 5, tv index: 0
|   [4] name: _l, value: 0x00000001, section: -1 (absolute), type: 0x0000, class: 8, aux: 1
|   [5] aux tag index: 0, line number: 77, size: 0, dimensions: 0 0 0 0, tv index: 0

### dimensions and sizes keep their low 16 bits
file a.s
| .def _d; .val 0; .scl 8; .dim 65537, 3; .size 0x10005; .endef
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [3] aux tag index: 0, line number: 0, size: 5, dimensions: 1 3 0 0, tv index: 0

### a badly formed .dim warns, then the rest of the statement is an error
# The end-of-statement check follows as after every directive; the .endef
# after the ";" is still read.
file a.s
| .def _d; .val 0; .scl 8; .dim 2 3; .endef
| .def _e; .endef
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: badly formed .dim directive ignored
| a.s:1: Error: Rest of line ignored. First ignored character is `3'.
absent a.o

### a fifth dimension is left over for the end-of-statement check
file a.s
| .def _d; .val 0; .scl 8; .dim 1,2,3,4,5
| .endef
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `5'.
absent a.o
