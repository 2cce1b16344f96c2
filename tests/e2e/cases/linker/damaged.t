# Damaged inputs give a clear message and status 1, never a crash, and no
# output file. Objects are damaged with truncate and a byte-patching helper
# at offsets from the COFF layout: section count at 2, symbol-table offset at
# 8, the first section header at 20 (its relocation offset at 20 + 24).

### a truncated object, a file that is neither object nor archive, an ELF object
file a.s
| .globl _start
| _start: jsr f
file junk.o escaped
| \x00\x01\x02garbage
$ ozm -o a.o a.s
$ cp a.o short.o
$ truncate -s 60 short.o
$ zelk -o p short.o
status 1
stderr
| zelk: short.o: 3 section headers run past the end of the file
absent p
$ zelk -o p junk.o
status 1
stderr
| zelk: junk.o: file format not recognized
$ cp $BIN/zelk elfish.o
$ zelk -o p elfish.o
status 1
stderr
| zelk: elfish.o: file format not recognized (ELF objects are not read; the assembler writes COFF)
absent p

### section count, symbol-table offset and a relocation's symbol out of range
file a.s
| .globl _start
| _start: jsr f
$ ozm -o a.o a.s
$ cp a.o many.o
$ python3 $TESTS/e2e/helpers/patch_bytes.py many.o 2 7fff
$ zelk -o p many.o
status 1
stderr
| zelk: many.o: 32767 section headers run past the end of the file
$ cp a.o symoff.o
$ python3 $TESTS/e2e/helpers/patch_bytes.py symoff.o 8 7ffffff0
$ zelk -o p symoff.o
status 1
stderr contains glob
| zelk: symoff.o: * symbol-table entries at offset 2147483632 run past the end of the file
absent p

### a damaged string table and a relocation naming a symbol that does not exist
# f has a 1-character name (inline), so a long name is made by pointing the
# last symbol's name at a string-table offset: zero word, then the offset.
file a.s
| .globl _start
| _start: jsr f
$ ozm -o a.o a.s
$ cp a.o name.o
$ python3 $TESTS/e2e/helpers/patch_bytes.py name.o end-18 0000000000001000
$ zelk -o p name.o
status 1
stderr
| zelk: name.o: symbol 9: name offset 0x1000 lies outside the string table
$ ozdump -t -r a.o
stdout
| section 1 relocations (.text)
|   [0] address: 0x00000002, symbol: 9 (f), type: 17 (32)

### damaged archives: truncated, a bad member size, an index naming no member
file a.s
| .globl _start
| _start: jsr f
file f.s
| .globl f
| f: rts
$ ozm -o a.o a.s
$ ozm -o f.o f.s
$ llvm-ar-19 rc lib.a f.o
$ cp lib.a short.a
$ truncate -s 80 short.a
$ zelk -o p a.o short.a
status 1
stderr
| zelk: short.a: damaged archive: member at offset 8 runs past the end of the archive
$ cp lib.a size.a
$ python3 $TESTS/e2e/helpers/patch_bytes.py size.a 56 7a7a
$ zelk -o p a.o size.a
status 1
stderr
| zelk: size.a: damaged archive: member header at offset 8 has a bad size
$ python3 $TESTS/e2e/helpers/ar_index.py lib.a idx.a --bad-offset f=f.o
$ zelk -o p a.o idx.a
status 1
stderr
| zelk: idx.a: damaged archive: the symbol index names a member at offset 2147483632, which does not exist
$ python3 $TESTS/e2e/helpers/ar_index.py lib.a good.a f=f.o
$ zelk -o p a.o good.a
nofiles p.zelk*
exists p

### a member that is not an object: an error once it is needed
# With an index the member is read when taken; without one every member is
# read to learn what it defines.
file a.s
| .globl _start
| _start: jsr f
file note.txt
| this text is not an object file
$ ozm -o a.o a.s
$ llvm-ar-19 rc lib.a note.txt
$ python3 $TESTS/e2e/helpers/ar_index.py lib.a idx.a f=note.txt
$ zelk -o p a.o idx.a
status 1
stderr
| zelk: idx.a(note.txt): not a COFF object for the m68k (magic 0x7468, expected 0x0150)
$ zelk -o p a.o lib.a
status 1
stderr
| zelk: lib.a(note.txt): not a COFF object for the m68k (magic 0x7468, expected 0x0150)

### a section whose contents are missing from the file
# The first section header is at 20; its contents offset at 20 + 20 = 40.
file a.s
| .globl _start
| _start: nop
|  nop
|  nop
$ ozm -o a.o a.s
$ python3 $TESTS/e2e/helpers/patch_bytes.py a.o 40 00000000
$ zelk -o p a.o
status 1
stderr
| zelk: a.o: section .text: its 6 bytes of contents are missing
absent p

### section headers that declare 2.87 GB of contents the file does not hold
# Objects of one .data section (flags 0x40) of 0xab000000 bytes: contents
# past the end of the file, at offset 0, and at the end of the headers (60)
# with only 4 bytes there. An old output goes too.
file p
| old output
$ python3 $TESTS/e2e/helpers/coff_sections.py past.o .data:0xab000000:4096:0x40
$ python3 $TESTS/e2e/helpers/coff_sections.py zero.o .data:0xab000000:0:0x40
$ python3 $TESTS/e2e/helpers/coff_sections.py short.o .data:0xab000000:here:0x40:01020304
$ zelk -o p past.o
status 1
stderr
| zelk: past.o: section 1: 2868903936 bytes of contents at offset 4096 run past the end of the file
absent p
$ zelk -o p zero.o
status 1
stderr
| zelk: zero.o: section .data: its 2868903936 bytes of contents are missing
absent p
$ zelk -o p short.o
status 1
stderr
| zelk: short.o: section 1: 2868903936 bytes of contents at offset 60 run past the end of the file
absent p

### a section that would run past the end of the address space
# An input flagged bss (0x80, no contents) joins a data one in .data:
# 0xf0000000 + 0x10000000 + 4 passes 2^32. A bss section that ends at the
# last address (0xfffffff0 + 16) fits; one byte more does not.
file hi.ld
| SECTIONS { .data 0xf0000000 : { *(.data) } }
file top.ld
| SECTIONS { .bss 0xfffffff0 : { *(.bss) } }
file q
| old output
$ python3 $TESTS/e2e/helpers/coff_sections.py wrap.o .data:0x10000000:0:0x80 .data:4:here:0x40:01020304
$ python3 $TESTS/e2e/helpers/coff_sections.py b16.o .bss:16:0:0x80
$ python3 $TESTS/e2e/helpers/coff_sections.py b17.o .bss:17:0:0x80
$ zelk -T hi.ld -o p wrap.o
status 1
stderr
| zelk: section .data does not fit in the address space
absent p
$ zelk -T top.ld -o p b16.o
exists p
$ zelk -T top.ld -o q b17.o
status 1
stderr
| zelk: section .bss does not fit in the address space
absent q

### more than 4 GiB of section contents fit no output file
# Two sections at one address, each 0x88000000 bytes flagged bss (0x80)
# joined with 4 data bytes: 2 * 0x88000004 = 4563402760 bytes, refused
# before any of them is made. An old output goes too.
file two.ld
| SECTIONS { .a 0x1000 : { *(.da) } .b 0x1000 : { *(.db) } }
file p
| old output
$ python3 $TESTS/e2e/helpers/coff_sections.py two.o .da:0x88000000:0:0x80 .da:4:here:0x40:01020304 .db:0x88000000:0:0x80 .db:4:here:0x40:01020304
$ zelk -T two.ld -o p two.o
status 1
stderr
| zelk: the output sections hold 4563402760 bytes of contents, more than the 4 GiB an output file can hold
absent p
$ zelk -T two.ld --oformat coff-m68k -o p two.o
status 1
stderr
| zelk: the output sections hold 4563402760 bytes of contents, more than the 4 GiB an output file can hold
absent p

### an input script that names itself
file loop.ld
| INPUT(loop.ld)
$ zelk -o p loop.ld
status 1
stderr
| zelk: loop.ld: input scripts nested too deeply
absent p
