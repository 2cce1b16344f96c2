# The example program: it assembles cleanly for the 68000 and the 68020, and
# its code is what the instruction formats give (worked out by hand: every
# branch and pc-relative reference takes its shortest form).

### examples/hello.s on the 68000
$ ozm -m68000 -o hello.o $SRC/examples/hello.s
$ ozdump -s -r hello.o
stdout contains
| section 1 contents (.text)
|   00000000  4b f9 00 ff f0 00 41 fa 00 52 61 16 74 00 76 09
|   00000010  20 02 61 20 70 0a 61 24 52 82 51 cb ff f4 4e 72
|   00000020  27 00 48 e7 80 80 10 18 67 04 61 10 60 f8 4c df
|   00000030  01 01 4e 75 02 40 00 0f 10 3b 00 10 08 2d 00 02
|   00000040  00 02 67 f8 1b 40 00 06 4e 75 30 31 32 33 34 35
$ ozdump -r hello.o
stdout
| relocations: none

### examples/hello.s on the 68020 is the same code
$ ozm -m68000 -o a.o $SRC/examples/hello.s
$ ozm -o b.o $SRC/examples/hello.s
$ ozdump -s a.o
stdout contains
|   00000000  4b f9 00 ff f0 00 41 fa 00 52 61 16 74 00 76 09
$ ozdump -s b.o
stdout contains
|   00000000  4b f9 00 ff f0 00 41 fa 00 52 61 16 74 00 76 09
|   00000010  20 02 61 20 70 0a 61 24 52 82 51 cb ff f4 4e 72
