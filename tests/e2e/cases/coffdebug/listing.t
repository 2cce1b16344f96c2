# The .line of a ".bf" definition in the listing: with -ah the lines of the
# high-level file (named by .file) up to that line come before the
# definition's own line.

### .line inside the definition of .bf lists the high-level lines up to it
file hl.c
| L1
| L2
| L3
| L4
| L5
| L6
file a.s
| .file "hl.c"
| .def _f; .scl 2; .type 0x24; .endef
| _f:
| .def .bf; .val .; .scl 101; .line 5; .endef
| .byte 1
$ ozm -alhn -o a.o a.s
stdout escaped
|    1               \t.file "hl.c"
|    2               \t.def _f; .scl 2; .type 0x24; .endef
|    3               \t_f:
|    1:hl.c          **** L1
|    2:hl.c          **** L2
|    3:hl.c          **** L3
|    4:hl.c          **** L4
|    5:hl.c          **** L5
|    4               \t.def .bf; .val .; .scl 101; .line 5; .endef
|    5 0000 0100      \t.byte 1

### .line of any other definition lists nothing
file hl.c
| L1
| L2
file a.s
| .file "hl.c"
| .def _x; .val 0; .scl 8; .line 2; .endef
| .byte 1
$ ozm -alhn -o a.o a.s
stdout escaped
|    1               \t.file "hl.c"
|    2               \t.def _x; .val 0; .scl 8; .line 2; .endef
|    3 0000 0100      \t.byte 1
