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
