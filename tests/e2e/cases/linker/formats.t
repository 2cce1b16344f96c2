# Output formats: S-records (record types by the highest address, the count
# record, the entry record), raw binaries with a fill byte, COFF
# executables, and the agreement of all of them with the ELF load image.
# S-records are read back with srecord's tools; checksums are theirs to
# verify.

### S1 records up to 0xffff, S2 up to 0xffffff, S3 above; S5 count; S9, S8 or S7 entry
# 20 bytes of data make two data records (16 bytes per record). The S0
# record holds the output's name: 7 characters, a count of 0x0a.
file a.s
| .globl _start
| _start: .long 1,2,3,4,5
file at.ld
| SECTIONS { .text BASE : { *(.text) } }
$ ozm -o a.o a.s
$ zelk --defsym BASE=0x100 -T at.ld --oformat srec -o s1.srec a.o
contents s1.srec glob
| S00A0000*
| S1130100*
| S1070110*
| S5030002FA
| S9030100FB
$ zelk --defsym BASE=0x12340 -T at.ld --oformat srec -o s2.srec a.o
contents s2.srec glob
| S00A0000*
| S214012340*
| S208012350*
| S5030002FA
| S804012340*
$ zelk --defsym BASE=0x1234560 -T at.ld --oformat srec -o s3.srec a.o
contents s3.srec glob
| S00A0000*
| S31501234560*
| S30901234570*
| S5030002FA
| S70501234560*
$ srec_info s3.srec
stdout
| Format: Motorola S-Record
| Header: "s3.srec"
| Execution Start Address: 01234560
| Data:   01234560 - 01234573

### a binary image starts at the lowest load address, gaps take the fill byte
# .text at 0x100 (4 bytes), .data loads at 0x108 (2 bytes): the image is
# 10 bytes with 4 bytes of fill between.
file a.s
| .long 0x01020304
| .data
| .word 0x0506
file a.ld
| SECTIONS { .text 0x100 : { *(.text) } .data 0x4000 : AT(0x108) { *(.data) } }
file zero.bin escaped noeol
| \x01\x02\x03\x04\x00\x00\x00\x00\x05\x06
file ff.bin escaped noeol
| \x01\x02\x03\x04\xff\xff\xff\xff\x05\x06
$ ozm -o a.o a.s
$ zelk -T a.ld --oformat binary -o a.bin a.o
same a.bin zero.bin
$ zelk -T a.ld --oformat binary --gap-fill 0xff -o b.bin a.o
same b.bin ff.bin
$ zelk -T a.ld --oformat srec -o a.srec a.o
$ srec_cat a.srec -fill 0xff 0x100 0x10a -offset -0x100 -o c.bin -binary
same c.bin ff.bin

### the S-records and the binary hold the ELF program's load image
# The text and data of the default layout, read from the ELF file by
# llvm-objdump, match srec_cat's dump of the S-records.
file a.s
| .globl _start
| _start: move.l #msg,%d0
| .data
| msg: .ascii "hi"
file text.bin.expect escaped noeol
| \x20\x3c\x80\x00\x20\x06
$ ozm -o a.o a.s
$ zelk -o a.elf a.o
$ llvm-objdump-19 -s a.elf
stdout contains
| Contents of section .text:
|  80000000 203c8000 2006                         <.. .
| Contents of section .data:
|  80002006 6869                                 hi
$ zelk --oformat srec -o a.srec a.o
$ srec_info a.srec
stdout
| Format: Motorola S-Record
| Header: "a.srec"
| Execution Start Address: 80000000
| Data:   80000000 - 80000005
|         80002006 - 80002007
$ srec_cat a.srec -crop 0x80000000 0x80000006 -offset -0x80000000 -o text.bin -binary
same text.bin text.bin.expect

### a COFF executable: flags, optional header with sizes, entry and start addresses
# Flags 0x207: relocations resolved (1), executable (2), no line numbers
# (4), big-endian (0x200). Optional header magic 0x10b; -N gives 0x107.
# The symbols follow 20 + 28 + 3 * 40 bytes of headers and 8 bytes of
# contents (at 176): the file symbol, three section symbols (each with an
# auxiliary entry) and _start, 9 entries.
file a.s
| .globl _start
| _start: nop
|  nop
| .data
| .long 7
| .bss
| .skip 6
$ ozm -o a.o a.s
$ zelk --oformat coff-m68k -o a.coff a.o
$ ozdump -t -h a.coff
stdout contains
| file header
|   magic: 0x0150
|   section count: 3
|   symbol table offset: 176
|   symbol count: 9
|   optional header size: 28
|   flags: 0x0207
| optional header
|   magic: 0x010b
|   version: 0
|   text size: 4
|   data size: 4
|   bss size: 6
|   entry: 0x80000000
|   text start: 0x80000000
|   data start: 0x80002004
$ zelk -N --oformat coff-m68k -o n.coff a.o
$ ozdump -t -h n.coff
stdout contains
|   magic: 0x0107
|   version: 0
|   text size: 4
|   data size: 4
|   bss size: 6
|   entry: 0x80000000
|   text start: 0x80000000
|   data start: 0x80000004

### the same inputs give the same bytes
file a.s
| .globl _start
| _start: jsr f
| .data
| .long _start
file b.s
| .globl f
| f: rts
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o one a.o b.o
$ zelk -o two a.o b.o
same one two
$ zelk --oformat coff-m68k -o one.coff a.o b.o
$ zelk --oformat coff-m68k -o two.coff a.o b.o
same one.coff two.coff

### the ELF program carries the objects' line numbers as DWARF line tables
# a.o's function starts at line 10 (.bf): .ln 1, 3, 2 are lines 10, 12, 11
# at 0x80000000, 0x80000002 and 0x80000006 (the 6-byte jsr ends the text
# at 0x8000000c). b.o's text follows at 0x8000000c, its function at line 20:
# .ln 5 is line 24 at 0x8000000e, after the 2-byte moveq.
# -S and -s leave the tables out.
file a.s
| .file "prog.c"
| .globl _start
| .def _start; .val _start; .scl 2; .type 0x20; .endef
| _start:
| .def .bf; .val .; .scl 101; .line 10; .endef
| .ln 1
|  nop
| .ln 3
|  nop
|  nop
| .ln 2
|  jsr f
| .def .ef; .val .; .scl 101; .line 4; .endef
| .def _start; .val .; .scl -1; .endef
file b.s
| .file "second.c"
| .globl f
| .def f; .val f; .scl 2; .type 0x20; .endef
| f:
| .def .bf; .val .; .scl 101; .line 20; .endef
| .ln 1
|  moveq #1,%d0
| .ln 5
|  rts
| .def .ef; .val .; .scl 101; .line 6; .endef
| .def f; .val .; .scl -1; .endef
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o p a.o b.o
$ llvm-addr2line-19 -e p 0x80000000 0x80000004 0x80000006 0x8000000d 0x8000000e
stdout
| prog.c:10
| prog.c:12
| prog.c:11
| second.c:20
| second.c:24
$ llvm-dwarfdump-19 --debug-line p
stdout contains glob
| 0x0000000080000000     10      0      1   0             0       0  is_stmt
| 0x0000000080000002     12      0      1   0             0       0  is_stmt
| 0x0000000080000006     11      0      1   0             0       0  is_stmt
| 0x000000008000000c     11      0      1   0             0       0  is_stmt end_sequence
# A relocatable link keeps the functions' first lines (.bf), so the
# program linked from it has the same lines.
$ zelk -r -o ab.o a.o b.o
$ zelk -o pr ab.o
$ llvm-addr2line-19 -e pr 0x80000000 0x80000004 0x80000006 0x8000000d 0x8000000e
stdout
| prog.c:10
| prog.c:12
| prog.c:11
| second.c:20
| second.c:24
# The COFF program: each global function stays after its object's file
# symbol, followed by .bf and .ef with the source's lines (10 and 4, 20 and
# 6) at its start and end, its end index naming the entry after the .ef.
$ zelk --oformat coff-m68k -o p.coff a.o b.o
$ ozdump -y p.coff
stdout contains
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: prog.c
|   [2] name: _start, value: 0x80000000, section: 1 (.text), type: 0x0020, class: 2 (external), aux: 1
|   [3] aux tag index: 0, function size: 12, line pointer: 104, end index: 8, tv index: 0
|   [4] name: .bf, value: 0x80000000, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [5] aux tag index: 0, line number: 10, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [6] name: .ef, value: 0x8000000c, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [7] aux tag index: 0, line number: 4, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [8] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [9] aux file name: second.c
|   [10] name: f, value: 0x8000000c, section: 1 (.text), type: 0x0020, class: 2 (external), aux: 1
|   [11] aux tag index: 0, function size: 4, line pointer: 128, end index: 16, tv index: 0
|   [12] name: .bf, value: 0x8000000c, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [13] aux tag index: 0, line number: 20, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [14] name: .ef, value: 0x80000010, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
|   [15] aux tag index: 0, line number: 6, size: 0, dimensions: 0 0 0 0, tv index: 0
|   [16] name: .text, value: 0x80000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
# Without the tables: the null section, .text, .symtab, .strtab, .shstrtab.
$ zelk -S -o q a.o b.o
$ llvm-readelf-19 -S q
stdout contains glob
| There are 5 section headers, starting at offset 0x*:
$ zelk -s -o q a.o b.o
$ llvm-readelf-19 -S q
stdout contains glob
| There are 3 section headers, starting at offset 0x*:

### the stabs of two objects: values relocated, each object's strings after the other's
# Each object's .stab starts with a header entry (string 1 = its source
# name, desc = 1 entry, value = its string size: 12, and 15 padded to 16)
# and holds one entry for "one.c" / "second.c" (string 6, type 100) whose
# value is _start (0x80000000) / g (after the 6-byte jsr and a nop:
# 0x80000008). The string sections follow each other in the same order.
file s1.s
|  .globl _start
| _start: jsr g
|  .stabs "one.c",100,0,0,_start
file s2.s
|  .globl g
|  nop
| g: rts
|  .stabs "second.c",100,0,0,g
$ ozm -o s1.o s1.s
$ ozm -o s2.o s2.s
$ zelk -o s s1.o s2.o
$ llvm-objdump-19 -s -j .stab -j .stabstr s
stdout contains
| Contents of section .stab:
|  0000 00000001 00000001 0000000c 00000006  ................
|  0010 64000000 80000000 00000001 00000001  d...............
|  0020 00000010 00000006 64000000 80000008  ........d.......
| Contents of section .stabstr:
|  0000 0073312e 73006f6e 652e6300 0073322e  .s1.s.one.c..s2.
|  0010 73007365 636f6e64 2e630000           s.second.c..

### a bss input joined with data is written out as zeros, in every format
# 64 KiB flagged bss (0x80) and 4 data bytes in one .data at 0x1000: the
# image is 65536 zeros and 01 02 03 04. The S-records (4097 data records,
# several blocks of text) read back by srec_cat give the same bytes.
file lo.ld
| SECTIONS { .data 0x1000 : { *(.data) } }
$ python3 $TESTS/e2e/helpers/coff_sections.py join.o .data:0x10000:0:0x80 .data:4:here:0x40:01020304
$ python3 -c "open('want.bin', 'wb').write(bytes(65536) + bytes([1, 2, 3, 4]))"
$ zelk -T lo.ld --oformat binary -o a.bin join.o
same a.bin want.bin
$ zelk -T lo.ld --oformat srec -o a.srec join.o
$ srec_info a.srec
stdout
| Format: Motorola S-Record
| Header: "a.srec"
| Execution Start Address: 00001000
| Data:   001000 - 011003
$ srec_cat a.srec -offset -0x1000 -o b.bin -binary
same b.bin want.bin
