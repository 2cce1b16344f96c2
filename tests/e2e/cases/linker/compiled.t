# Compiled C linked with a start-up in assembly and run under qemu-m68k,
# against the same program built for the host: both must print the same
# lines. The expected lines are the host build's output; the host build runs
# in each case too, so a change to the program shows in both at once. The
# program's status is the length of what it printed (140 bytes) modulo 128.
# The arithmetic helpers the compiler calls (__mulsi3 on the 68000 only,
# __muldi3, __divdi3 ...) are built from C with shifts and adds.
# The compiler's 68000 code saves the condition codes with move from sr,
# which is privileged from the 68010 on: that program runs on a 68000.
# The program, its helpers and the start-up are the files in
# tests/e2e/fixtures/compiled/, shared by the cases below.

### the 68000: structs, a switch table, function pointers, 64-bit helpers
$ clang-19 -O2 -o host $TESTS/e2e/fixtures/compiled/prog.c
$ ./host
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
$ vyr -c -O2 -m68000 $TESTS/e2e/fixtures/compiled/prog.c
$ vyr -c -O2 -m68000 $TESTS/e2e/fixtures/compiled/helpers.c
$ ozm -o start.o $TESTS/e2e/fixtures/compiled/start.s
$ zelk -o prog start.o prog.o helpers.o
$ qemu-m68k -cpu m68000 prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12

### the 68020: the same program, helpers taken from an archive
$ clang-19 -O2 -o host $TESTS/e2e/fixtures/compiled/prog.c
$ ./host
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
$ vyr -c -O2 -m68020 $TESTS/e2e/fixtures/compiled/prog.c
$ vyr -c -O2 -m68020 $TESTS/e2e/fixtures/compiled/helpers.c
$ ozm -o start.o $TESTS/e2e/fixtures/compiled/start.s
$ llvm-ar-19 rc libh.a helpers.o
$ zelk -o prog start.o prog.o -L. -lh
$ qemu-m68k -cpu m68020 prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12

### the same program through a relocatable link gives the same image
# prog.o and helpers.o joined with -r, then linked with the start-up: the
# raw image equals the direct link's, and the program runs alike.
$ vyr -c -O2 -m68020 $TESTS/e2e/fixtures/compiled/prog.c
$ vyr -c -O2 -m68020 $TESTS/e2e/fixtures/compiled/helpers.c
$ ozm -o start.o $TESTS/e2e/fixtures/compiled/start.s
$ zelk -o direct.bin --oformat binary start.o prog.o helpers.o
$ zelk -r -o joined.o prog.o helpers.o
$ zelk -o joined.bin --oformat binary start.o joined.o
same direct.bin joined.bin
$ zelk -o prog start.o joined.o
$ qemu-m68k prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
