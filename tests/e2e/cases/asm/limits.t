# Runaway inputs stop with a message, quickly and within bounded memory.

### a .rept whose text would pass 128 MiB is refused before it is built
file a.s
| .rept 1000000000
| nop
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Fatal error: expansion text too long (more than 134217727 bytes)
absent a.o

### a macro that doubles its argument at each call
file a.s
| .macro m a
| m \a\a
| .endm
| m x
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Fatal error: expansion text too long (more than 134217728 bytes in all)
absent a.o

### repetitions nested inside each other, each small, too many lines in all
file a.s
| .rept 100000
| .rept 100000
| .endr
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Fatal error: expansion text too long (more than 4194304 lines in all)
absent a.o

### ten million statements, each an error, are refused before the first
file a.s
| .rept 10000000
| n0p
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Fatal error: expansion text too long (more than 4194304 lines in all)
absent a.o

### a .rept of a million lines is still assembled
file a.s
| .rept 1000000
| .byte 1
| .endr
$ ozm -o a.o a.s
exists a.o

### a section of more than 4 GiB is an error, not a size cut to 32 bits
file a.s
| .fill 0x20000001,8,1
| .byte 7
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: section .text too large: 4294967306 bytes

### a file that includes itself ends at the open-file limit of the system
file a.s
| .include "a.s"
$ ozm -o a.o a.s
status 1
stderr contains
| a.s:1: Error: Can't open a.s for reading.
absent a.o
