# The assembly run: the file list, standard input, the end-of-run decision
# about the object, the header line of the messages, -W, -Z and --defsym.

### no file names: standard input is assembled and named in messages
stdin
| .byte 1
| .err
$ ozm -o a.o
status 1
stderr
| {standard input}: Assembler messages:
| {standard input}:2: Error: .err encountered

### standard input between two files, in one object
file a.s
| .byte 1
file b.s
| .byte 3
stdin
| .byte 2
$ ozm -o x.o a.s - b.s
$ ozdump -t -s x.o
stdout contains
|   00000000  01 02 03 00

### arguments after -- are ignored and standard input is read instead
file a.s
| .byte 1
stdin
| .byte 9
$ ozm -o x.o -- a.s
$ ozdump -t -s x.o
stdout contains
|   00000000  09 00

### the default object name is a.out
file a.s
| .byte 1
$ ozm a.s
exists a.out

### an error leaves no object and removes an old one
file a.s
| .err
file a.o
| old contents
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: .err encountered
absent a.o

### an error found while the object is written leaves no object either
# A short branch to the very next instruction cannot be encoded; that is
# found when the fixups are applied, after the file was created.
file a.s
|  bra.s next
| next: nop
file a.o
| old contents
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid byte branch offset
absent a.o

### too many relocations in one section: error, no object
file a.s
|  .rept 65536
|  .long x
|  .endr
file a.o
| old contents
$ ozm -o a.o a.s
status 1
stderr
| a.o: reloc overflow: 0x10000 > 0xffff
| a.s: Assembler messages:
| a.s:3: Error: dax_coff_swap_scnhdr_out failed
absent a.o

### a fatal error removes an old object
file a.s
| x: nop
| x: nop
file a.o
| old contents
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Fatal error: Symbol x already defined.
absent a.o

### a failed write of the object fails the run; a device is never removed
file a.s
|  nop
$ ozm -o /dev/full a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: FATAL: Can't write /dev/full: No space left on device
exists /dev/full

### a source that cannot be read (a directory) is an error
file d/x
| x
file a.out
| old contents
$ ozm d
status 1
stderr
| d: Assembler messages:
| d:0: Can't read from d: Is a directory
absent a.out

### a warning alone keeps the object
file a.s
| .fail 600
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .fail 600 encountered
exists a.o

### with -Z a warning drops the object and fails the run
file a.s
| .fail 600
$ ozm -Z -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .fail 600 encountered
absent a.o

### -W hides warnings, so -Z no longer matters
file a.s
| .fail 600
$ ozm -W -Z -o a.o a.s
exists a.o

### the header is printed once, for the file of the first message
file a.s
| .err
file b.s
| .byte 1
| .err
$ ozm -o x.o a.s b.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: .err encountered
| b.s:2: Error: .err encountered

### a file that cannot be opened is an error, the others are still read
file b.s
| .err
$ ozm -o x.o nofile.s b.s
status 1
stderr
| Assembler messages:
| Error: Can't open nofile.s for reading.
| nofile.s: No such file or directory
| b.s:1: Error: .err encountered
absent x.o

### --defsym defines absolute symbols with C number bases
file a.s
| .long x, y, z
$ ozm --defsym x=0x10 --defsym y=010 --defsym=z=-3 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 10 00 00 00 08 ff ff ff fd

### --defsym values beyond 32 bits are limited
file a.s
| .long x
$ ozm --defsym x=99999999999 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  7f ff ff ff

### --statistics reports time and data size
file a.s
| .byte 1
$ ozm --statistics -o a.o a.s
stderr glob
| ozm: total time in assembly: *.*
| ozm: data size *

### an empty source gives the three sections and four symbols
file a.s
$ ozm -o a.o a.s
$ ozdump -t -h -y a.o
stdout contains
|   section count: 3
stdout contains
|   symbol count: 8
|   optional header size: 0
|   flags: 0x0204
