# Programs linked with the default layout and run under qemu-m68k (Linux
# user mode): the start-up is a few lines of assembly, system calls through
# trap #0 with d0 = number (write 4, exit 1) and d1, d2, d3 the arguments.

### two objects: the start-up calls a routine in the other object
file start.s
| .globl _start
| _start:
|  move.l #4,%d0
|  move.l #1,%d1
|  move.l #msg,%d2
|  move.l #6,%d3
|  trap #0
|  jsr finish
| .data
| msg: .ascii "hello\n"
file finish.s
| .globl finish
| finish:
|  move.l #1,%d0
|  move.l #42,%d1
|  trap #0
$ ozm -o start.o start.s
$ ozm -o finish.o finish.s
$ zelk -o prog start.o finish.o
$ qemu-m68k prog
status 42
stdout
| hello

### a routine taken from an archive made by llvm-ar, through -L and -l
file start.s
| .globl _start
| _start:
|  jsr finish
file finish.s
| .globl finish
| finish:
|  move.l #1,%d0
|  move.l #7,%d1
|  trap #0
file unused.s
| .globl unused
| unused: .long undefined_elsewhere
$ ozm -o start.o start.s
$ ozm -o finish.o finish.s
$ ozm -o unused.o unused.s
$ mkdir lib
$ llvm-ar-19 rc lib/libfin.a unused.o finish.o
$ zelk -o prog start.o -L lib -lfin
$ qemu-m68k prog
status 7

### the bss symbols bound the zeroed area: 20 local bytes and an 8-byte common
# The exit status is _end - __bss_start: .lcomm 20 then the common of 8 at
# an address aligned to 4 (20 is a multiple of 4), 28 in all.
file start.s
| .globl _start
| _start:
|  move.l #_end,%d1
|  sub.l #__bss_start,%d1
|  move.l #1,%d0
|  trap #0
|  .lcomm area,20
|  .comm shared,8
$ ozm -o start.o start.s
$ zelk -o prog start.o
$ qemu-m68k prog
status 28

### pc-relative calls and data references between objects
# bsr.w to a routine in the second object, which reads a word of the first
# object's data through a 32-bit absolute address and exits with it.
file a.s
| .globl _start, value
| _start:
|  bsr.w pick
| .data
| value: .word 99
file b.s
| .globl pick
| pick:
|  clr.l %d1
|  move.w value,%d1
|  move.l #1,%d0
|  trap #0
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -o prog a.o b.o
$ qemu-m68k prog
status 99

### a relocatable link of two objects links and runs like the two objects
file a.s
| .globl _start, value
| _start:
|  bsr.w pick
| .data
| value: .word 5
file b.s
| .globl pick
| pick:
|  clr.l %d1
|  move.w value,%d1
|  add.w local,%d1
|  move.l #1,%d0
|  trap #0
| .data
| local: .word 3
$ ozm -o a.o a.s
$ ozm -o b.o b.s
$ zelk -r -o ab.o a.o b.o
$ zelk -o prog ab.o
$ qemu-m68k prog
status 8

### with -N the data follows the text on the same page, in one segment, and runs
file start.s
| .globl _start
| _start:
|  move.l #4,%d0
|  move.l #1,%d1
|  move.l #msg,%d2
|  move.l #3,%d3
|  trap #0
|  move.l #1,%d0
|  move.l count,%d1
|  trap #0
| .data
| msg: .ascii "ok\n"
| .even
| count: .long 11
$ ozm -o start.o start.s
$ zelk -N -o prog start.o
$ qemu-m68k prog
status 11
stdout
| ok
$ llvm-readelf-19 -l prog
stdout contains glob
|   LOAD           0x002000 0x80000000 0x80000000 * * RWE 0x2000
