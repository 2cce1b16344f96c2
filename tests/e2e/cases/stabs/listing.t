# Stabs in the listing: type 100 (and 132) names the high-level source file,
# type 68 its current line; with -ah the lines of that file up to the line
# named come before the assembly line that named it.

### a source-file stab and a line stab list the high-level lines
# The stab lines put no bytes into .text: no address. .byte 1 is padded with
# a zero byte at the end of .text.
file hl.c
| int a;
| int b;
| int c;
file a.s
| .stabs "hl.c",100,0,0,0
| .stabn 68,0,2,0
| .byte 1
$ ozm -alhn -o a.o a.s
stdout escaped
|    1               \t.stabs "hl.c",100,0,0,0
|    1:hl.c          **** int a;
|    2:hl.c          **** int b;
|    2               \t.stabn 68,0,2,0
|    3 0000 0100      \t.byte 1

### an include-file stab switches the high-level file; .stabd gives a line
file hl.c
| int a;
file inc.h
| int i;
| int j;
file a.s
| .stabs "hl.c",100,0,0,0
| .stabs "inc.h",132,0,0,0
| .stabd 68,0,2
| .byte 1
$ ozm -alhn -o a.o a.s
stdout escaped
|    1               \t.stabs "hl.c",100,0,0,0
|    2               \t.stabs "inc.h",132,0,0,0
|    1:inc.h         **** int i;
|    2:inc.h         **** int j;
|    3               \t.stabd 68,0,2
|    4 0000 0100      \t.byte 1
