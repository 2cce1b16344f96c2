# Symbol resolution: duplicates, undefined references, weak symbols (storage
# class 127, set in the objects by a helper), commons, --defsym, -u, and
# archive members taken only for strong undefined references. Values are
# worked out from the default layout: .text at 0x80000000.

### two strong definitions are an error naming both places; no output
file a.s
| .globl _start, twice
| _start: nop
| twice: nop
file b.s
| .globl twice
| .word 0
| twice: nop
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o prog a.o b.o
status 1
stderr
| zelk: b.o:(.text+0x2): multiple definition of `twice'; a.o:(.text+0x2): first defined here
absent prog

### an undefined reference names the object, section and offset; an old output is removed
file a.s
| .globl _start
| _start: nop
|  jsr missing
|  .long other+4
file prog
| old
$ ozm -o a.o a.s
$ zelk -o prog a.o
status 1
stderr
| zelk: a.o:(.text+0x4): undefined reference to `missing'
| zelk: a.o:(.text+0x8): undefined reference to `other'
absent prog

### a weak undefined reference resolves to 0 and takes no archive member
# wk is weak in a.o; lib.a defines wk and strong. strong takes s.o from the
# archive, which does not define wk, so wk stays 0. The fields: .long wk
# (0 + 0), .long strong (0x80000008, the first word of s.o's .text).
file a.s
| .globl _start
| _start: .long wk
|  .long strong
file s.s
| .globl strong
| strong: .long 0x11111111
file w.s
| .globl wk
| wk: .long 0x22222222
$ ozm -o a.o a.s
$ python3 $TESTS/e2e/helpers/coff_set_class.py a.o 127 wk
$ ozm -o s.o s.s
$ ozm -o w.o w.s
$ llvm-ar-19 rc lib.a w.o s.o
$ zelk -o prog a.o lib.a
$ llvm-objdump-19 -s -j .text prog
stdout contains
|  80000000 00000000 80000008 11111111           ............
$ llvm-readelf-19 -s prog
stdout contains glob
|  *: 00000000     0 NOTYPE  WEAK   DEFAULT   UND wk

### a strong definition wins over a weak one, in either order; of two weak ones the first
# x is weak in w1.o (value 1) and w2.o (value 2) and strong in s.o (value 3):
# the programs read x with move.l and exit with it.
file main.s
| .globl _start
| _start: move.l x,%d1
|  move.l #1,%d0
|  trap #0
file w1.s
| .globl x
| .data
| x: .long 1
file w2.s
| .globl x
| .data
| x: .long 2
file s.s
| .globl x
| .data
| x: .long 3
$ ozm -o main.o main.s
$ ozm -o w1.o w1.s
$ ozm -o w2.o w2.s
$ ozm -o s.o s.s
$ python3 $TESTS/e2e/helpers/coff_set_class.py w1.o 127 x
$ python3 $TESTS/e2e/helpers/coff_set_class.py w2.o 127 x
$ zelk -o p1 main.o w1.o s.o
$ qemu-m68k p1
status 3
$ zelk -o p2 main.o s.o w1.o
$ qemu-m68k p2
status 3
$ zelk -o p3 main.o w2.o w1.o
$ qemu-m68k p3
status 2

### commons of different sizes merge to the largest and go to .bss
# 6 and 10 bytes of buf: .bss holds the 8 local bytes, then buf (aligned to
# 4) of 10 bytes: size 18. The text ends at 0x80000002, so the data segment
# starts at 0x80002002; .bss is aligned to 4 (no .data): 0x80002004, and buf
# follows mine at 0x8000200c.
file a.s
| .globl _start
| _start: nop
|  .comm buf,6
|  .lcomm mine,8
file b.s
|  .comm buf,10
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o prog a.o b.o
$ llvm-readelf-19 -S prog
stdout contains
|   [ 2] .bss              NOBITS          80002004 002004 000012 00  WA  0   0  4
$ llvm-readelf-19 -s prog
stdout contains glob
|  *: 8000200c     0 NOTYPE  GLOBAL DEFAULT     2 buf

### a strong definition replaces a common; --defsym defines symbols code can use
# The text is 8 bytes, so .data (cell) starts at 0x80002008 and twice is
# 0x1000 * 2 + 0x80002008 = 0x80004008.
file a.s
| .globl _start
| _start: .long limit
|  .long twice
|  .comm cell,4
file b.s
| .globl cell
| .data
| cell: .long 0
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o prog a.o b.o --defsym limit=0x1000 --defsym twice=limit*2+cell
$ llvm-objdump-19 -s -j .text prog
stdout contains
|  80000000 00001000 80004008                    ......@.
$ llvm-readelf-19 -S prog
stdout contains
|   [ 2] .data             PROGBITS        80002008 002008 000004 00  WA  0   0  2

### -u takes an archive member nothing else refers to; -t lists the files read
file a.s
| .globl _start
| _start: nop
file m.s
| .globl extra
| extra: nop
$ ozm -o a.o a.s
$ ozm -o m.o m.s
$ llvm-ar-19 rc lib.a m.o
$ zelk -t -u extra -o prog a.o lib.a
stdout
| a.o
| lib.a
| lib.a(m.o)
$ llvm-readelf-19 -s prog
stdout contains glob
|  *: 80000002     0 NOTYPE  GLOBAL DEFAULT     1 extra

### archives without a symbol index, and a group that needs a second pass
# liba.a's a2 needs b1 from libb.a, whose b1 needs a1 from liba.a again.
file main.s
| .globl _start
| _start: jsr a2
file a1.s
| .globl a1
| a1: move.l #1,%d0
|  move.l #9,%d1
|  trap #0
file a2.s
| .globl a2
| a2: jsr b1
file b1.s
| .globl b1
| b1: jsr a1
$ ozm -o main.o main.s
$ ozm -o a1.o a1.s
$ ozm -o a2.o a2.s
$ ozm -o b1.o b1.s
$ llvm-ar-19 rcS liba.a a1.o a2.o
$ llvm-ar-19 rcS libb.a b1.o
$ zelk -o prog main.o liba.a libb.a
status 1
stderr
| zelk: libb.a(b1.o):(.text+0x2): undefined reference to `a1'
$ zelk -o prog main.o --start-group liba.a libb.a --end-group
$ qemu-m68k prog
status 9

### -lNAME not found is an error, as is an unknown option
file a.s
| nop
$ ozm -o a.o a.s
$ zelk -o prog a.o -lnothere
status 1
stderr
| zelk: cannot find -lnothere
$ zelk --frobnicate a.o
status 1
stderr
| zelk: unrecognized option '--frobnicate'
| zelk: use the --help option for usage information
$ zelk
status 1
stderr
| zelk: no input files

### function symbols keep their type and the size from their auxiliary entry
# _start is 6 bytes (nop, nop, rts), helper 2 (rts), as the end-of-function
# definitions give them.
file fn.s
| .globl _start
| .def _start; .val _start; .scl 2; .type 0x20; .endef
| _start:
|  nop
|  nop
|  rts
| .def _start; .val .; .scl -1; .endef
| .def helper; .val helper; .scl 3; .type 0x20; .endef
| helper: rts
| .def helper; .val .; .scl -1; .endef
$ ozm -o fn.o fn.s
$ zelk -o fn fn.o
$ llvm-readelf-19 -s fn
stdout contains
|      1: 00000000     0 FILE    LOCAL  DEFAULT   ABS fn.o
|      2: 80000006     2 FUNC    LOCAL  DEFAULT     1 helper
|      3: 80000000     6 FUNC    GLOBAL DEFAULT     1 _start
