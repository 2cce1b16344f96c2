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

### a line marker far beyond the lines of a file that cannot be read
# The marker's number, not the input, would set the listing's length: the
# empty lines of unreadable files are 65536 in all, the last ones before
# the marker's line (2000000000 - 65536 + 1 = 1999934465 is the first).
file a.s
| .file "gone.c"
| .appline 2000000000
| .byte 1
$ ozm -alhn -o a.o a.s
stdout contains escaped
|    1               \t.file "gone.c"
| 1999934465:gone.c        **** 
| 1999934466:gone.c        **** 
$ ozm -alhn -o a.o a.s
stdout contains escaped
| 2000000000:gone.c        **** 
|    2               \t.appline 2000000000
|    3 0000 0100      \t.byte 1

### the empty lines of unreadable files are counted across the files
# a.c takes all 65536 (from 70000 - 65536 + 1 = 4465), so b.c gets none.
file a.s
| .file "a.c"
| .appline 70000
| .byte 1
| .file "b.c"
| .appline 3
| .byte 2
$ ozm -alhn -o a.o a.s
stdout contains escaped
|    1               \t.file "a.c"
| 4465:a.c           **** 
$ ozm -alhn -o a.o a.s
stdout contains escaped
| 70000:a.c           **** 
|    2               \t.appline 70000
|    3 0000 01        \t.byte 1
|    4               \t.file "b.c"
|    5               \t.appline 3
|    6 0001 02        \t.byte 2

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
