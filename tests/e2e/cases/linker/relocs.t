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
| zelk: a.o:(.text+0x4): undefined reference to `missing' (in function `_start', prog.c:2)
