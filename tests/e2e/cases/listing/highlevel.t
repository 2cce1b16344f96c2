# High-level source (h): a line naming a high-level line prints the lines of
# the high-level file (named by .file) up to it, numbered and tagged with the
# file name, before its own source line. d leaves out the debugging
# directives but not the high-level lines they bring.

### .ln after the .bf of a function counts from the function's first line
file hl.c
| L1
| L2
| L3
| L4
| L5
| L6
| L7
| L8
file a.s
| .file "hl.c"
| .def _f; .scl 2; .type 0x24; .endef
| _f:
| .def .bf; .val .; .scl 101; .line 5; .endef
| .ln 3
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
|    6:hl.c          **** L6
|    7:hl.c          **** L7
|    5               \t.ln 3
|    6 0000 0100      \t.byte 1
$ ozm -alhnd -o a.o a.s
stdout escaped
|    1               \t.file "hl.c"
|    3               \t_f:
|    1:hl.c          **** L1
|    2:hl.c          **** L2
|    3:hl.c          **** L3
|    4:hl.c          **** L4
|    5:hl.c          **** L5
|    6:hl.c          **** L6
|    7:hl.c          **** L7
|    6 0000 0100      \t.byte 1
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \t.file "hl.c"
|    2               \t.def _f; .scl 2; .type 0x24; .endef
|    3               \t_f:
|    4               \t.def .bf; .val .; .scl 101; .line 5; .endef
|    5               \t.ln 3
|    6 0000 0100      \t.byte 1

### a high-level file that cannot be read: empty texts up to a line marker's line
file a.s
| .file "gone.c"
| .appline 3
| .byte 1
$ ozm -alhn -o a.o a.s
stdout escaped
|    1               \t.file "gone.c"
|    1:gone.c        **** 
|    2:gone.c        **** 
|    3:gone.c        **** 
|    2               \t.appline 3
|    3 0000 0100      \t.byte 1

### the lines of a high-level file that cannot be reopened print as empty texts
file a.s
|  .file "nosuch.c"
|  .stabn 68,0,2,0
|  nop
$ ozm -ahln -o a.o a.s
stdout escaped
|    1               \t .file "nosuch.c"
|    1:nosuch.c      **** 
|    2:nosuch.c      **** 
|    2               \t .stabn 68,0,2,0
|    3 0000 4E71      \t nop

### with pages, the page header comes before the first high-level line
file hl.c
| int x;
file a.s
| .file "hl.c"; .appline 1
| .byte 1
$ ozm -alh -o a.o a.s
stdout escaped
| 68K QOR  a.s \t\t\tpage 1
|
|
|    1:hl.c          **** int x;
|    1               \t.file "hl.c"; .appline 1
|    2 0000 0100      \t.byte 1
