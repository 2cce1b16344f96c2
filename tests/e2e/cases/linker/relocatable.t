# Relocatable output (-r): one COFF object whose sections join the inputs'
# sections of the same name, laid out from address 0 like the assembler's
# own objects, with relocations against the section symbols and the
# external symbols still undefined.

### the joined object: contents with the new addresses, relocations, symbols
# a.o's .text is 8 bytes and b.o's 10 (at 8): 18 in all; .data starts at
# 0x12 with a.o's word, then b.o's local (0x14) and its .long local. pick is
# at 8, so bsr.w's field (at 2) holds 6; value+2 is 0x14. Symbol indices:
# the file symbol 0, local 2, the section symbols 3, 5 and 7 (each with an
# auxiliary entry), the defined globals 9 to 11, then the common c and the
# undefined ext.
file a.s
| .globl _start, value
| _start: bsr.w pick
|  .long value+2
| .data
| value: .word 5
file b.s
| .globl pick
| pick: move.w value,%d1
|  .long ext
|  .comm c,4
| .data
| local: .word 3
|  .long local
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -r -o ab.o a.o b.o
$ ozdump -t -s -r -y ab.o
stdout
| section 1 contents (.text)
|   00000000  61 00 00 06 00 00 00 14 32 39 00 00 00 12 00 00
|   00000010  00 00
| section 2 contents (.data)
|   00000000  00 05 00 03 00 00 00 14
| section 3 contents (.bss)
|   none
| section 1 relocations (.text)
|   [0] address: 0x00000002, symbol: 3 (.text), type: 19 (DISP16)
|   [1] address: 0x00000004, symbol: 5 (.data), type: 17 (32)
|   [2] address: 0x0000000a, symbol: 5 (.data), type: 17 (32)
|   [3] address: 0x0000000e, symbol: 13 (ext), type: 17 (32)
| section 2 relocations (.data)
|   [0] address: 0x00000016, symbol: 5 (.data), type: 17 (32)
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: b.o
|   [2] name: local, value: 0x00000014, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [3] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [4] aux section length: 18, relocations: 4, line numbers: 0
|   [5] name: .data, value: 0x00000012, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 8, relocations: 1, line numbers: 0
|   [7] name: .bss, value: 0x0000001a, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0
|   [9] name: _start, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
|   [10] name: value, value: 0x00000012, section: 2 (.data), type: 0x0000, class: 2 (external), aux: 0
|   [11] name: pick, value: 0x00000008, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
|   [12] name: c, value: 0x00000004, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [13] name: ext, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### the joined object links like its parts: the same program bytes
file a.s
| .globl _start, value
| _start: bsr.w pick
|  .long value+2
|  .long c
| .data
| value: .word 5
file b.s
| .globl pick
| pick: move.w value,%d1
|  .long ext
|  .comm c,4
| .data
| local: .word 3
|  .long local
file c.s
| .globl ext
| ext: rts
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ ozm -o c.o c.s
$ zelk -r -o ab.o a.o b.o
$ zelk -s -o from-parts a.o b.o c.o
$ zelk -s -o from-joined ab.o c.o
same from-parts from-joined

### weak references stay weak; pc-relative references to absolute addresses keep their relocation
# wk is made weak (class 127) in the input; in the output it is still an
# undefined weak external. The bsr.l to an absolute address gets a
# pc-relative relocation against the file symbol (index 0), as the
# assembler writes them. Linked, the displacement from the extension word at
# 0x80000006 to 0x1000 is 0x1000 - 0x80000006 = 0x80000ffa (mod 2^32).
file a.s
| .globl _start
| _start: .long wk
|  bsr.l 0x1000
$ ozm -o a.o a.s
$ python3 $TESTS/e2e/helpers/coff_set_class.py a.o 127 wk
$ ozdump -t -r a.o
stdout
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 9 (wk), type: 17 (32)
|   [1] address: 0x00000006, symbol: 0 (.file), type: 20 (DISP32)
$ zelk -r -o r.o a.o
$ ozdump -t -r -y r.o
stdout contains
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 9 (wk), type: 17 (32)
|   [1] address: 0x00000006, symbol: 0 (.file), type: 20 (DISP32)
$ ozdump -t -y r.o
stdout contains
|   [9] name: wk, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 127, aux: 0
$ zelk -o p r.o
$ llvm-objdump-19 -s -j .text p
stdout contains
|  80000000 00000000 61ff8000 0ffa               ....a.....

### line numbers are kept: addresses moved, function entries naming the new symbols
# m.o's .text (4 bytes: a nop, then missing) comes first, p.o's (8 bytes)
# at 4. Symbols: the file symbol and three section symbols take 0 to 7,
# missing 8 (with its auxiliary entry), _start 10. The line table follows
# 20 + 3 * 40 bytes of headers, 12 of contents and one relocation: 162;
# _start's entry is the third, at 162 + 2 * 6 = 174. The file symbol is
# p.o's ("prog.c"). Linked again, the undefined reference of p.o alone still
# names the function and the source line.
file p.s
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
file m.s
| .globl missing
|  nop
| .def missing; .val missing; .scl 2; .type 0x20; .endef
| missing:
| .def .bf; .val .; .scl 101; .line 7; .endef
| .ln 1
|  rts
| .def .ef; .val .; .scl 101; .line 8; .endef
| .def missing; .val .; .scl -1; .endef
$ ozm -o p.o p.s
$ ozm -o m.o m.s
$ zelk -r -o mp.o m.o p.o
$ ozdump -t -l mp.o
stdout
| section 1 line numbers (.text)
|   [0] function: symbol 8 (missing)
|   [1] address: 0x00000002, line: 1
|   [2] function: symbol 10 (_start)
|   [3] address: 0x00000004, line: 1
|   [4] address: 0x00000006, line: 2
$ ozdump -t -y mp.o
stdout contains
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: prog.c
stdout contains
|   [8] name: missing, value: 0x00000002, section: 1 (.text), type: 0x0020, class: 2 (external), aux: 1
|   [9] aux tag index: 0, function size: 2, line pointer: 162, end index: 10, tv index: 0
|   [10] name: _start, value: 0x00000004, section: 1 (.text), type: 0x0020, class: 2 (external), aux: 1
|   [11] aux tag index: 0, function size: 8, line pointer: 174, end index: 12, tv index: 0
$ zelk -r -o ponly.o p.o
$ zelk -o prog ponly.o
status 1
stderr
| zelk: ponly.o:(.text+0x4): undefined reference to `missing' (in function `_start', prog.c:2)
