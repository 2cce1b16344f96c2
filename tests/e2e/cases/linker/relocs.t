# Relocations: each field gets its symbol's new address (and, pc-relative,
# loses how far the field moved), range-checked for its width. Symbols are
# placed with --defsym so the expected values are plain arithmetic.

### absolute 8, 16 and 32-bit fields and a 16-bit pc-relative call
# bsr.w at 0x80000000: the displacement counts from the extension word at
# 0x80000002, so near=0x80000100 gives 0xfe. far=0xffff8000 fits in 16 bits
# as -32768 (sign-extended by the processor); small=-1 fits in a byte.
file r.s
| .globl _start
| _start: bsr.w near
|  .word far
|  .byte small, 0
|  .long wide+3
$ ozm -o r.o r.s
$ zelk -o r r.o --defsym near=0x80000100 --defsym far=0xffff8000 --defsym small=-1 --defsym wide=0x12345678
$ llvm-objdump-19 -s -j .text r
stdout contains
|  80000000 610000fe 8000ff00 1234567b           a........4V{

### fields that do not fit are errors naming the place, the kind and the symbol
# near is 0x100fe beyond the extension word; 0x12345 needs 17 bits; 0x1ff
# needs 9.
file r.s
| .globl _start
| _start: bsr.w near
|  .word far
|  .byte small, 0
$ ozm -o r.o r.s
$ zelk -o r r.o --defsym near=0x80010100 --defsym far=0x12345 --defsym small=0x1ff
status 1
stderr
| zelk: r.o:(.text+0x2): relocation truncated to fit: DISP16 against `near' (value 0x100fe)
| zelk: r.o:(.text+0x4): relocation truncated to fit: 16 against `far' (value 0x12345)
| zelk: r.o:(.text+0x6): relocation truncated to fit: 8 against `small' (value 0x1ff)
absent r

### a pc-relative 8-bit field: the smallest and largest displacements
# .byte x-. makes an 8-bit pc-relative field against x, counted from the
# field itself (at 0x80000000): x at 0x80000000+127 fits, +128 does not.
# In the object, x (undefined) follows the file symbol, the three section
# symbols (two entries each) and _start: index 9.
file a.s
| .globl _start
| _start: .byte x-.
|  .byte 0
$ ozm -o a.o a.s
$ ozdump -t -r a.o
stdout
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 9 (x), type: 18 (DISP8)
$ zelk -o a a.o --defsym x=0x8000007f
$ llvm-objdump-19 -s -j .text a
stdout contains
|  80000000 7f00                                 ..
$ zelk -o a a.o --defsym x=0x80000080
status 1
stderr
| zelk: a.o:(.text+0x0): relocation truncated to fit: DISP8 against `x' (value 0x80)

### a 32-bit field with the symbol subtracted
# .long 5-x in the assembler becomes the subtracting 32-bit relocation:
# the field holds 5 and the linker takes off x = 0x100, giving 0xffffff05.
file a.s
| .globl _start
| _start: .long 5-x
$ ozm -o a.o a.s
$ ozdump -t -r a.o
stdout
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 9 (x), type: 69 (-32)
$ zelk -o a a.o --defsym x=0x100
$ llvm-objdump-19 -s -j .text a
stdout contains
|  80000000 ffffff05                             ....

### references between sections of different objects keep the assembler's addends
# a.o's .text holds .long d+2 with d 2 bytes into a.o's .data; b.o's .data
# comes after a.o's (4 bytes), so e lies at .data + 4 + 0. The text is 8
# bytes, so .data starts at 0x80002008: d+2 = 0x8000200c, e = 0x8000200c.
file a.s
| .globl _start
| _start: .long d+2
|  .long e
| .data
| .word 0
| d: .word 0
file b.s
| .globl e
| .data
| e: .long 0
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o p a.o b.o
$ llvm-objdump-19 -s -j .text p
stdout contains
|  80000000 8000200c 8000200c                    .. ... .

### an undefined reference names the function and source line when the object has line numbers
# A function's line numbers count from its first line, which .bf gives:
# .ln 2 in a function starting at line 3 is line 4.
file a.s
| .file "prog.c"
| .globl _start
| .def _start; .val _start; .scl 2; .type 0x20; .endef
| _start:
| .def .bf; .val .; .scl 101; .line 3; .endef
| .ln 1
|  nop
| .ln 2
|  jsr missing
| .def .ef; .val .; .scl 101; .line 4; .endef
| .def _start; .val .; .scl -1; .endef
$ ozm -o a.o a.s
$ zelk -o p a.o
status 1
stderr
| zelk: a.o:(.text+0x4): undefined reference to `missing' (in function `_start', prog.c:4)

### every width at both ends of its range, and one beyond each end
# Fields at 0x80000000 on: two 8-bit absolute (-128..255), two 16-bit
# absolute (-32768..65535), two 8-bit pc-relative (-128..127) at 0x80000006
# and 0x80000007, two 16-bit pc-relative (-32768..32767) at 0x80000008 and
# 0x8000000a, each counted from the field; then a 32-bit pc-relative field
# at 0x8000000c against 0 (0 - 0x8000000c = 0x7ffffff4) and a 32-bit
# absolute one against 0xffffffff, which always fit.
file r.s
| .globl _start
| _start: .byte b1, b2
|  .word w1, w2
|  .byte p1-., p2-.
|  .word q1-., q2-.
|  .long l1-., l2
$ ozm -o r.o r.s
$ zelk -o r r.o --defsym b1=-128 --defsym b2=255 --defsym w1=-32768 --defsym w2=65535 --defsym p1=0x7fffff86 --defsym p2=0x80000086 --defsym q1=0x7fff8008 --defsym q2=0x80008009 --defsym l1=0 --defsym l2=0xffffffff
$ llvm-objdump-19 -s -j .text r
stdout contains
|  80000000 80ff8000 ffff807f 80007fff 7ffffff4  ................
|  80000010 ffffffff                             ....
# One step beyond: -129 is 0xffffff7f, 65536 is 0x10000 and so on.
$ zelk -o r r.o --defsym b1=-129 --defsym b2=256 --defsym w1=-32769 --defsym w2=65536 --defsym p1=0x7fffff85 --defsym p2=0x80000087 --defsym q1=0x7fff8007 --defsym q2=0x8000800a --defsym l1=0 --defsym l2=0
status 1
stderr
| zelk: r.o:(.text+0x0): relocation truncated to fit: 8 against `b1' (value 0xffffff7f)
| zelk: r.o:(.text+0x1): relocation truncated to fit: 8 against `b2' (value 0x100)
| zelk: r.o:(.text+0x2): relocation truncated to fit: 16 against `w1' (value 0xffff7fff)
| zelk: r.o:(.text+0x4): relocation truncated to fit: 16 against `w2' (value 0x10000)
| zelk: r.o:(.text+0x6): relocation truncated to fit: DISP8 against `p1' (value 0xffffff7f)
| zelk: r.o:(.text+0x7): relocation truncated to fit: DISP8 against `p2' (value 0x80)
| zelk: r.o:(.text+0x8): relocation truncated to fit: DISP16 against `q1' (value 0xffff7fff)
| zelk: r.o:(.text+0xa): relocation truncated to fit: DISP16 against `q2' (value 0x8000)
absent r

### addresses wrap at 32 bits: a symbol at -1 plus 2 fits a byte and a word
file r.s
| .globl _start
| _start: .byte x+2, 0
|  .word x+2
$ ozm -o r.o r.s
$ zelk -o r r.o --defsym x=-1
$ llvm-objdump-19 -s -j .text r
stdout contains
|  80000000 01000001                             ....

### pc-relative references from the text to data of the same and of another object
# 68000 code: lea d(%pc) at 0x80000004 with its extension word at
# 0x80000006; the 12-byte text puts .data at 0x8000200c, so d (2 bytes in)
# is 0x8000200e: 0x2008. e lies 4 bytes into b.o's .data, which follows
# a.o's 4 bytes: 0x80002014, counted from 0x8000000a: 0x200a. The first
# field is 5-d: 5 - 0x8000200e = 0x7fffdff7.
file a.s
| .globl _start
| _start: .long 5-d
|  lea d(%pc),%a0
|  lea e(%pc),%a0
|  .data
|  .word 1
| d: .word 2
file b.s
| .globl e
|  .data
|  .long 0
| e: .long 0
$ ozm -m68000 -o a.o a.s
$ ozm -m68000 -o b.o b.s
$ ozdump -r a.o
stdout
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 5 (.data), type: 69 (-32)
|   [1] address: 0x00000006, symbol: 5 (.data), type: 19 (DISP16)
|   [2] address: 0x0000000a, symbol: 10 (e), type: 19 (DISP16)
$ zelk -o p a.o b.o
$ llvm-objdump-19 -s -j .text p
stdout contains
|  80000000 7fffdff7 41fa2008 41fa200a           ....A. .A. .
# The data at 0x80010000 puts d 0xfffc and e 0xfffe beyond their extension
# words; 32766 bytes back still fits (d at 0x7fff8008 from 0x80000006:
# -0x7ffe; 5-d = 0x80007ffd; e at 0x7fff800e from 0x8000000a: -0x7ffc).
$ zelk -o p a.o b.o -Tdata 0x80010000
status 1
stderr
| zelk: a.o:(.text+0x6): relocation truncated to fit: DISP16 against `.data' (value 0xfffc)
| zelk: a.o:(.text+0xa): relocation truncated to fit: DISP16 against `e' (value 0xfffe)
$ zelk -o p a.o b.o -Tdata 0x7fff8006
$ llvm-objdump-19 -s -j .text p
stdout contains
|  80000000 80007ffd 41fa8002 41fa8004           ....A...A...

### a subtracted weak symbol of the data, alone and overridden, directly and through -r
# a.o alone: 12 bytes of text, .data at 0x8000200c, d at 0x80002010 and the
# weak w at 0x80002014: w+4 = 0x80002018, 8-w = 0x7fffdff4, 5-d =
# 0x7fffdff5. With strong.o the strong w lies 8 bytes into its .data, after
# a.o's 12 bytes: 0x80002020, so w+4 = 0x80002024 and 8-w = 0x7fffdfe8.
# A relocatable link of a.o must give the same program in both links.
file a.s
| .globl _start
| .weak w
| _start: .long w+4
|  .long 8-w
|  .long 5-d
|  .data
|  .long 1
| d: .long 2
| w: .long 3
file strong.s
| .globl w
|  .data
|  .long 0, 0
| w: .long 9
$ ozm -o a.o a.s
$ ozm -o strong.o strong.s
$ zelk -o alone a.o
$ llvm-objdump-19 -s -j .text alone
stdout contains
|  80000000 80002018 7fffdff4 7fffdff5           .. .........
$ zelk -o both a.o strong.o
$ llvm-objdump-19 -s -j .text both
stdout contains
|  80000000 80002024 7fffdfe8 7fffdff5           .. $........
$ zelk -r -o ar.o a.o
$ zelk -o alone-r ar.o
$ zelk -o both-r ar.o strong.o
$ llvm-objdump-19 -s -j .text -j .data alone-r
stdout contains
|  80000000 80002018 7fffdff4 7fffdff5           .. .........
$ llvm-objdump-19 -s -j .text -j .data both-r
stdout contains
|  80000000 80002024 7fffdfe8 7fffdff5           .. $........

### compiled C with -g: the undefined reference names the line of the call
# The call to missing is on line 6 of u.c.
file u.c
| extern int missing(int);
| int counter;
|
| int twice(int x) {
|   counter += x;
|   return missing(x) * 2;
| }
$ vyr -g -O1 -c u.c
$ zelk -o u u.o -e twice
status 1
stderr glob
| zelk: u.o:(.text+0x*): undefined reference to `missing' (in function `twice', u.c:6)
absent u
