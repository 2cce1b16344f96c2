# Command-line options: stripping, local symbols, the entry, the map on
# standard output, help and version, and the driver running the linker.

### -s strips the symbol table; -S the stabs; -x all locals; -X the temporary ones
# The object keeps its .L label (ozm -L); the stab's value is relocated to
# the address of _start.
file st.s
| .globl _start
| .stabs "st.s",100,0,0,_start
| _start: nop
| .Ltmp: nop
| keep: nop
$ ozm -L -o st.o st.s
$ zelk -o all st.o
$ llvm-readelf-19 -s all
stdout contains
|      1: 00000000     0 FILE    LOCAL  DEFAULT   ABS st.o
|      2: 80000002     0 NOTYPE  LOCAL  DEFAULT     1 .Ltmp
|      3: 80000004     0 NOTYPE  LOCAL  DEFAULT     1 keep
|      4: 80000000     0 NOTYPE  GLOBAL DEFAULT     1 _start
$ llvm-objdump-19 -s -j .stab all
stdout contains
|  0010 64000000 80000000                    d.......
$ zelk -X -o nox st.o
$ llvm-readelf-19 -s nox
stdout contains
|      1: 00000000     0 FILE    LOCAL  DEFAULT   ABS st.o
|      2: 80000004     0 NOTYPE  LOCAL  DEFAULT     1 keep
|      3: 80000000     0 NOTYPE  GLOBAL DEFAULT     1 _start
$ zelk -x -o nolocal st.o
$ llvm-readelf-19 -s nolocal
stdout contains
|      0: 00000000     0 NOTYPE  LOCAL  DEFAULT   UND 
|      1: 80000000     0 NOTYPE  GLOBAL DEFAULT     1 _start
$ zelk -s -o stripped st.o
$ llvm-readelf-19 -S stripped
stdout contains
|   [ 1] .text             PROGBITS        80000000 002000 000006 00  AX  0   0  2
|   [ 2] .stab             PROGBITS        00000000 002006 000018 00      0   0  2
|   [ 3] .stabstr          PROGBITS        00000000 00201e 00000c 00      0   0  2
|   [ 4] .shstrtab         STRTAB          00000000 00202c 000020 00      0   0  1
$ zelk -S -o nodebug st.o
$ llvm-readelf-19 -S nodebug
stdout contains
|   [ 1] .text             PROGBITS        80000000 002000 000006 00  AX  0   0  2
|   [ 2] .symtab           SYMTAB          00000000 002008 000050 10      3   4  4

### the entry: -e, else start, else _start, else the start of .text
file a.s
| nop
| .globl start, _start, other
| _start: nop
| start: nop
| other: nop
file b.s
| nop
| .globl _start
| _start: nop
file c.s
| nop
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ ozm -o c.o c.s
$ zelk -o a a.o
$ llvm-readelf-19 -h a
stdout contains
|   Entry point address:               0x80000004
$ zelk -e other -o a a.o
$ llvm-readelf-19 -h a
stdout contains
|   Entry point address:               0x80000006
$ zelk -e 0x1234 -o a a.o
$ llvm-readelf-19 -h a
stdout contains
|   Entry point address:               0x1234
$ zelk -o b b.o
$ llvm-readelf-19 -h b
stdout contains
|   Entry point address:               0x80000002
$ zelk -o c c.o
$ llvm-readelf-19 -h c
stdout contains
|   Entry point address:               0x80000000
$ zelk -e nowhere -o c c.o
stderr
| zelk: warning: cannot find entry symbol nowhere; defaulting to 0x80000000

### -M prints the map: sections, inputs with files, symbols, the linker's symbols
file a.s
| .globl _start
| _start: move.l #_end,%d0
| .data
| .long __bss_start
| .bss
| .skip 4
$ ozm -o a.o a.s
$ zelk -M -o a a.o
stdout
| Output sections
|
| .text            0x80000000 0x00000006
|  .text           0x80000000 0x00000006 a.o
|                  0x80000000             _start
|
| .data            0x80002006 0x00000004
|  .data           0x80002006 0x00000004 a.o
|
| .bss             0x8000200a 0x00000004
|  .bss            0x8000200a 0x00000004 a.o
|  COMMON          0x8000200e 0x00000000 COMMON
|                  0x8000200a             __bss_start = .
|
| Absolute symbols
|
|                  0x8000200e             _end
|
| Entry point 0x80000000

### --help, --version and bad option arguments
$ zelk --help
stdout contains
| Usage: zelk [option...] file...
$ zelk --version
stdout glob
| zelk (ozm tool chain) *
$ zelk --oformat a.out-sunos a.o
status 1
stderr
| zelk: unknown output format 'a.out-sunos' (known: elf32-m68k, coff-m68k, srec, binary)
$ zelk -Ttext zzz a.o
status 1
stderr
| zelk: invalid address 'zzz' for -Ttext
$ zelk a.o -o
status 1
stderr
| zelk: option '-o' requires an argument

### vyr runs zelk: two sources with the entry in one, no start files or libraries
file a.s
| .globl _start
| _start: jsr two
file b.s
| .globl two
| two: move.l #1,%d0
|  move.l #3,%d1
|  trap #0
$ vyr -B$BIN/ -nostdlib a.s b.s -o prog
$ qemu-m68k prog
status 3

### vyr passes -lvyr and -lc: found on -L, or reported once each when missing
# The libraries are archives of ozm objects: libc.a holds the exit routine
# the program calls, libvyr.a a routine nothing needs.
file a.s
| .globl _start
| _start: jsr _exit
file exit.s
| .globl _exit
| _exit: move.l #1,%d0
|  move.l #5,%d1
|  trap #0
file vyr.s
| .globl __vyr_unused
| __vyr_unused: rts
$ ozm -o exit.o exit.s
$ ozm -o vyr.o vyr.s
$ mkdir lib
$ llvm-ar-19 rc lib/libc.a exit.o
$ llvm-ar-19 rc lib/libvyr.a vyr.o
$ vyr -B$BIN/ -nostartfiles -Llib a.s -o prog
$ qemu-m68k prog
status 5
$ vyr -B$BIN/ -nostartfiles a.s -o prog2
status 1
stderr
| zelk: cannot find -lvyr
| zelk: cannot find -lc
absent prog2

### the output may be a device; a directory is refused
file a.s
| .globl _start
| _start: nop
$ ozm -o a.o a.s
$ zelk -o /dev/null a.o
$ mkdir out
$ zelk -o out a.o
status 1
stderr
| zelk: cannot open output file out: Is a directory
