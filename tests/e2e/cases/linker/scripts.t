# Linker scripts: memory regions, load addresses apart from run addresses,
# the functions of expressions, PROVIDE, /DISCARD/, KEEP with --gc-sections,
# and the script commands that name files. Expected values are worked out
# by hand from the sources and the scripts.

### a ROM image whose data is copied to RAM: AT > ROM and LOADADDR
# .text is 16 bytes at 0x1000 (ALIGN(4) adds nothing), so the data's load
# address is 0x1010; it runs at 0x20000 and is 6 bytes; .bss (16 bytes)
# follows at 0x20006 in RAM and takes no room in ROM.
file rom.s
| .globl reset
| reset:
|  move.l #_data_load,%a0
|  move.l #_data_start,%a1
|  .long _data_end
| .data
|  .long 0x11223344
|  .word 0x5566
| .bss
|  .skip 16
file rom.ld
| ENTRY(reset)
| MEMORY
| {
|   ROM (rx) : ORIGIN = 0x1000, LENGTH = 0x100
|   RAM (rwx) : ORIGIN = 0x20000, LENGTH = 64K
| }
| SECTIONS
| {
|   .text : { *(.text) . = ALIGN(4); } > ROM
|   .data : {
|     _data_start = .;
|     *(.data)
|     _data_end = .;
|   } > RAM AT > ROM
|   _data_load = LOADADDR(.data);
|   .bss (NOLOAD) : { *(.bss) *(COMMON) } > RAM
| }
$ ozm -o rom.o rom.s
$ zelk -T rom.ld -o rom.elf rom.o -Map rom.map
$ llvm-objdump-19 -s -j .text rom.elf
stdout contains
|  1000 207c0000 1010227c 00020000 00020006   |...."|........
$ llvm-readelf-19 -l rom.elf
stdout contains
|   LOAD           0x001000 0x00001000 0x00001000 0x00010 0x00010 R E 0x2000
|   LOAD           0x002000 0x00020000 0x00001010 0x00006 0x00006 RW  0x2000
|   LOAD           0x002006 0x00020006 0x00020006 0x00000 0x00010 RW  0x2000
contents rom.map
| Memory regions
|
| Name             Origin     Length     Attributes
| ROM              0x00001000 0x00000100 rx
| RAM              0x00020000 0x00010000 rwx
|
| Output sections
|
| .text            0x00001000 0x00000010
|  .text           0x00001000 0x00000010 rom.o
|                  0x00001000             reset
|
| .data            0x00020000 0x00000006 load address 0x00001010
|  .data           0x00020000 0x00000006 rom.o
|                  0x00020000             _data_start = .
|                  0x00020006             _data_end = .
|
| .bss             0x00020006 0x00000010
|  .bss            0x00020006 0x00000010 rom.o
|  COMMON          0x00020016 0x00000000 COMMON
|
| Absolute symbols
|
|                  0x00001010             _data_load
|
| Entry point 0x00001000
$ zelk -T rom.ld --oformat srec -o rom.srec rom.o
$ srec_info rom.srec
stdout
| Format: Motorola S-Record
| Header: "rom.srec"
| Execution Start Address: 00001000
| Data:   1000 - 1015
$ srec_cat rom.srec -o rom.bin -binary
$ srec_cat rom.srec -offset -0x1000 -o rom0.bin -binary
$ zelk -T rom.ld --oformat binary -o zelk.bin rom.o
same zelk.bin rom0.bin

### a region that overflows says by how many bytes
# .text (16) and the .data load image (6) need 22 bytes of the 18 in ROM.
file rom.s
| .long 1,2,3,4
| .data
| .long 5
| .word 6
file rom.ld
| MEMORY { ROM : ORIGIN = 0x1000, LENGTH = 0x12
|          RAM : ORIGIN = 0x8000, LENGTH = 0x100 }
| SECTIONS {
|   .text : { *(.text) } > ROM
|   .data : { *(.data) } > RAM AT > ROM
| }
$ ozm -o rom.o rom.s
$ zelk -T rom.ld -o rom.elf rom.o
status 1
stderr
| zelk: section `.data' will not fit in region `ROM'
| zelk: region `ROM' overflowed by 4 bytes
absent rom.elf

### AT(addr), a fixed address, and ADDR, SIZEOF, ORIGIN, LENGTH, ALIGN in data statements
# .text at 0x400: 2 bytes of code, then ALIGN(8) moves to 0x408 and four
# longs follow; .data runs at 0x3000 and loads at 0x500. The writer puts
# each segment at a file offset congruent to its address modulo 0x2000:
# 0x400 for the text, 0x1000 for the data.
file a.s
| nop
| .data
| .long 0
file a.ld
| MEMORY { RAM : ORIGIN = 0x3000, LENGTH = 0x1000 }
| SECTIONS {
|   .text 0x400 : {
|     *(.text)
|     . = ALIGN(8);
|     LONG(ADDR(.data))
|     LONG(SIZEOF(.data) + 1)
|     LONG(ORIGIN(RAM) + LENGTH(RAM))
|     SHORT(LOADADDR(.data)) BYTE(0x7f) BYTE(-1)
|   }
|   .data 0x3000 : AT(0x500) { *(.data) }
| }
$ ozm -o a.o a.s
$ zelk -T a.ld -o a.elf a.o
$ llvm-objdump-19 -s -j .text a.elf
stdout contains
|  0400 4e710000 00000000 00003000 00000005  Nq........0.....
|  0410 00004000 05007fff                    ..@.....
$ llvm-readelf-19 -l a.elf
stdout contains
|   LOAD           0x000400 0x00000400 0x00000400 0x00018 0x00018 R E 0x2000
|   LOAD           0x001000 0x00003000 0x00000500 0x00004 0x00004 RW  0x2000

### PROVIDE defines a symbol only when it is referenced and not defined elsewhere
# wanted is referenced and provided (0x1234); unwanted is not referenced;
# mine is defined by the object (at the start of .text, 0x100), so its
# PROVIDE does not apply.
file a.s
| .globl mine
| mine: .long wanted
|  .long mine
file a.ld
| SECTIONS { .text 0x100 : { *(.text) } }
| PROVIDE(wanted = 0x1234);
| PROVIDE(unwanted = 1);
| PROVIDE(mine = 0x5678);
$ ozm -o a.o a.s
$ zelk -T a.ld -o a.elf a.o
$ llvm-objdump-19 -s -j .text a.elf
stdout contains
|  0100 00001234 00000100                    ...4....
$ llvm-readelf-19 -s a.elf
stdout contains glob
|  *: 00000100     0 NOTYPE  GLOBAL DEFAULT     1 mine
|  *: 00001234     0 NOTYPE  GLOBAL DEFAULT   ABS wanted

### /DISCARD/ drops sections; a reference into one is an error
# The assembler relocates against the section symbol, so that is the name
# the message gives.
file a.s
| .globl _start
| _start: .long note
| .section .note,"d"
| .globl note
| note: .long 0
file a.ld
| SECTIONS {
|   .text 0x100 : { *(.text) }
|   /DISCARD/ : { *(.note) }
| }
$ ozm -o a.o a.s
$ zelk -T a.ld -o a.elf a.o
status 1
stderr
| zelk: a.o:(.text+0x0): `.note' referenced in section `.text' of a.o: defined in discarded section `.note' of a.o
absent a.elf

### --gc-sections drops what nothing reaches, except KEEP; the map lists what was dropped
# _start calls used (.text.a); .text.b is reached from nothing and refers to
# an undefined symbol, which then does not matter; .text.k is kept.
file g.s
| .globl _start
| _start: jsr used
| .section .text.a,"x"
| .globl used
| used: rts
| .section .text.b,"x"
| unused: jsr missing
| .section .text.k,"x"
| keep: .word 0x4afc
file g.ld
| SECTIONS {
|   .text 0x2000 : { KEEP(*(.text.k)) *(.text) *(.text.*) }
| }
$ ozm -o g.o g.s
$ zelk -T g.ld -o g.elf g.o
status 1
stderr
| zelk: g.o:(.text.b+0x2): undefined reference to `missing'
$ zelk -T g.ld --gc-sections -M -o g.elf g.o
stdout
| Output sections
|
| .text            0x00002000 0x0000000a
|  .text.k         0x00002000 0x00000002 g.o
|  .text           0x00002002 0x00000006 g.o
|                  0x00002002             _start
|  .text.a         0x00002008 0x00000002 g.o
|                  0x00002008             used
|
| Discarded input sections
|
|  .data           0x00000000 g.o
|  .bss            0x00000000 g.o
|  .text.b         0x00000006 g.o
|
| Entry point 0x00002002

### INCLUDE, INPUT, GROUP, SEARCH_DIR and OUTPUT_FORMAT
# The script names the start-up object and the archive; the main script
# includes the layout from a directory on the search list and asks for
# S-records. The value at 0x200 is the address of the archive's routine.
file start.s
| .globl _start
| _start: .long helper
file expect.bin escaped noeol
| \x00\x00\x02\x04\x4e\x75
file helper.s
| .globl helper
| helper: rts
file inc/layout.ld
| SECTIONS { .text 0x200 : { *(.text) } }
file main.ld
| SEARCH_DIR(inc)
| INCLUDE layout.ld
| INPUT(start.o)
| GROUP(libh.a)
| OUTPUT_FORMAT(srec)
$ ozm -o start.o start.s
$ ozm -o helper.o helper.s
$ llvm-ar-19 rc libh.a helper.o
$ zelk -T main.ld -o out.srec
$ srec_info out.srec
stdout
| Format: Motorola S-Record
| Header: "out.srec"
| Execution Start Address: 00000200
| Data:   0200 - 0205
$ srec_cat out.srec -offset -0x200 -o out.bin -binary
same out.bin expect.bin

### -Ttext moves .text; the data still follows on the next page
# The text ends at 0x10002, so .data starts at 0x12002.
file a.s
| .globl _start
| _start: nop
| .data
| .word 1
$ ozm -o a.o a.s
$ zelk -Ttext 0x10000 -o a.elf a.o
$ llvm-readelf-19 -S a.elf
stdout contains
|   [ 1] .text             PROGBITS        00010000 002000 000002 00  AX  0   0  2
|   [ 2] .data             PROGBITS        00012002 002002 000002 00  WA  0   0  2

### script mistakes are reported with the file and line
file a.s
| nop
file bad.ld
| SECTIONS {
|   .text : { *(.text) }
|   .data : { *(.data) } > NOWHERE
| }
file bad2.ld
| SECTIONS {
|   .text : { *(.text }
| }
file bad3.ld
| x = 1 +;
$ ozm -o a.o a.s
$ zelk -T bad.ld a.o
status 1
stderr
| zelk: bad.ld:3: memory region `NOWHERE' not declared
$ zelk -T bad2.ld a.o
status 1
stderr
| zelk: bad2.ld:2: syntax error in section list before `}'
$ zelk -T bad3.ld a.o
status 1
stderr
| zelk: bad3.ld:1: syntax error in expression before `;'
absent a.out

### file patterns: archive members by name, EXCLUDE_FILE, and the fill of an output section
# lib.a holds x.o and y.o; .fast takes x.o's .text by its member name, .text
# the rest except y.o's, which lands in .slow. ALIGN(8) in .fast pads with
# the section's fill, 0x4e71 being too wide: its low byte 0x71 is used.
file start.s
| .globl _start
| _start: jsr fx
|  jsr fy
file x.s
| .globl fx
| fx: rts
file y.s
| .globl fy
| fy: rts
file a.ld
| SECTIONS {
|   .fast 0x1000 : { x.o(.text) . = ALIGN(8); } = 0x4e71
|   .text 0x2000 : { *(EXCLUDE_FILE(*y.o) .text) }
|   .slow 0x3000 : { *lib.a:y.o(.text) }
| }
$ ozm -o start.o start.s
$ ozm -o x.o x.s
$ ozm -o y.o y.s
$ llvm-ar-19 rc lib.a x.o y.o
$ zelk -T a.ld -o p start.o lib.a
$ llvm-objdump-19 -s p
stdout contains
| Contents of section .fast:
|  1000 4e757171 71717171                    Nuqqqqqq
| Contents of section .text:
|  2000 4eb90000 10004eb9 00003000           N.....N...0.
| Contents of section .slow:
|  3000 4e75                                 Nu

### a debugging section placed in the middle of a script does not move the location counter
# .stab gets address 0 and .data still follows .text at 0x104 (the stab's
# value is relocated to _start's address, 0x100). The ELF file lists the
# loaded sections first.
file a.s
| .globl _start
| .stabs "a.s",100,0,0,_start
| _start: .long 1
| .data
| .long 2
file a.ld
| SECTIONS {
|   .text 0x100 : { *(.text) }
|   .stab 0 : { *(.stab) }
|   .stabstr 0 : { *(.stabstr) }
|   .data : { *(.data) }
| }
$ ozm -o a.o a.s
$ zelk -T a.ld -o a.elf a.o
$ llvm-readelf-19 -S a.elf
stdout contains
|   [ 1] .text             PROGBITS        00000100 000100 000004 00  AX  0   0  2
|   [ 2] .data             PROGBITS        00000104 000104 000004 00  WA  0   0  2
|   [ 3] .stab             PROGBITS        00000000 000108 000018 00      0   0  2
$ llvm-objdump-19 -s -j .stab a.elf
stdout contains
|  0010 64000000 00000100                    d.......

### expression functions and operators in data statements
# DEFINED sees the object's symbol only; MAX, MIN, LOG2CEIL, the ternary,
# shifts, %, unary minus and ~ and !, and a symbol assigned later in the
# script (the layout is worked out twice). later = 0x10 * 3 = 0x30. The
# longs follow the nop at 0x102: 0x11, 0x22, 6, 7, 0x100f (| binds looser
# than &), 1 (100 % 7 - 1), 0xfffffffe, 0x30.
file a.s
| .globl here
| here: nop
file a.ld
| SECTIONS {
|   .text 0x100 : {
|     *(.text)
|     LONG(DEFINED(here) ? 0x11 : 0x22)
|     LONG(DEFINED(nothere) ? 0x11 : 0x22)
|     LONG(MAX(3, 9) - MIN(3, 9))
|     LONG(LOG2CEIL(100))
|     LONG((1 << 12) | (0xff00 >> 8) & 0x0f)
|     LONG(100 % 7 + -1)
|     LONG(~0 - !0 + !5)
|     LONG(later)
|   }
| }
| later = 0x10 * 3;
$ ozm -o a.o a.s
$ zelk -T a.ld -o a.elf a.o
$ llvm-objdump-19 -s -j .text a.elf
stdout contains glob
|  0100 4e710000 00110000 00220000 00060000  *
|  0110 00070000 100f0000 0001ffff fffe0000  *
|  0120 0030 *

### SORT orders the sections a pattern takes by name; otherwise the input order stays
# .ctors.2 is written before .ctors.1 and b.o's .ctors.0 comes last on the
# command line; sorted, the words run 0, 1, 2.
file a.s
| .section .ctors.2,"d"
| .long 2
| .section .ctors.1,"d"
| .long 1
file b.s
| .section .ctors.0,"d"
| .long 0
file sorted.ld
| SECTIONS { .ctors 0x100 : { KEEP(*(SORT(.ctors.*))) } }
file plain.ld
| SECTIONS { .ctors 0x100 : { KEEP(*(.ctors.*)) } }
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -T sorted.ld -o s.elf a.o b.o
$ llvm-objdump-19 -s -j .ctors s.elf
stdout contains glob
|  0100 00000000 00000001 00000002           *
$ zelk -T plain.ld -o p.elf a.o b.o
$ llvm-objdump-19 -s -j .ctors p.elf
stdout contains glob
|  0100 00000002 00000001 00000000           *
