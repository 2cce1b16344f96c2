# General directives: alignment, common symbols, assignments, .org, .include,
# .fail, .offset, .print and the directives that stop the assembly.

### .align takes a power of two
file a.s
| .byte 1
| .align 3
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00 00 00 00 00 00 00 02 00

### .align above 15 is limited
file a.s
| .align 16
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Alignment too large: 15. assumed.

### .align with a negative power
file a.s
| .align -1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Alignment negative. 0 assumed.

### .balign takes a byte count, with a fill byte
file a.s
| .byte 1
| .balign 8,0xee
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 ee ee ee ee ee ee ee 02 00

### .balign 6 is not a power of two and aligns to 2
file a.s
| .byte 1
| .balign 6
| .byte 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Alignment not a power of 2

### .comm twice
file a.s
| .comm buf,100
| .comm buf,100
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Ignoring attempt to re-define symbol `buf'.

### .comm without a comma
file a.s
| .comm buf 100
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Expected comma after symbol-name: rest of line ignored.

### a common symbol is an external with its length as value
file a.s
| .comm buf,100
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [8] name: buf, value: 0x00000064, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### symbol arithmetic in assignments
file a.s
| x = 4
| y = x + 1
| a: .long 0
| b:
| d = b - a + 4
| .long y, d
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00 00 00 00 05 00 00 00 08

### a symbol defined as a label plus a constant
file a.s
| .long 0
| .data
| .long 0
| lab: .long 0
| .text
| z = lab + 2
| .long z
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 00 00 00 00 0e
stdout contains
|   [0] address: 0x00000004, symbol: 6 (.data), type: 17 (32)

### .set . is an .org
file a.s
| .byte 1
| .set ., 4
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00 00 00 02 00

### .set needs a comma
file a.s
| .set x 4
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Expected comma after name "x"

### .org pads forward
file a.s
| .long 0x11223344
| .org 0x10
| .byte 5
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  11 22 33 44 00 00 00 00 00 00 00 00 00 00 00 00
|   00000010  05 00

### .org backwards is refused at relaxation
file a.s
| .long 0
| .org 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: attempt to .org backwards ignored

### MRI ORG is not supported
file a.s
|  ORG $100
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: MRI style ORG pseudo-op not supported

### .include searches . and then the -I directories
file foo/x.s
| .byte 2
file a.s
| .byte 1
| .include "x.s"
| .byte 3
$ ozm -Ifoo -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02 03 00

### .include prefers the current directory
file foo/x.s
| .byte 2
file x.s
| .byte 9
file a.s
| .include "x.s"
$ ozm -Ifoo -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  09 00

### an unreadable .include file
file a.s
| .byte 1
| .include "nofile.s"
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Can't open nofile.s for reading.
| a.s:2: nofile.s: No such file or directory
| a.s:3: Error: .err encountered

### messages inside an included file name it, the header too
file inc.s
| .byte 1
| .err
file a.s
| .include "inc.s"
| .err
$ ozm -o a.o a.s
status 1
stderr
| inc.s: Assembler messages:
| inc.s:2: Error: .err encountered
| a.s:2: Error: .err encountered

### .fail below 500 is an error, from 500 a warning
file a.s
| .fail 500
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .fail 500 encountered

### .fail 1 is an error
file a.s
| .fail 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: .fail 1 encountered

### .offset declares structure offsets without emitting anything
file a.s
| .offset 0
| a: .ds.l 1
| b: .ds.w 1
| .text
| .long a, b
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00 00 00 00 04

### .print writes to standard output
file a.s
| .print "hello, world"
$ ozm -o a.o a.s
stdout
| hello, world

### .abort is fatal
file a.s
| .abort
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Fatal error: .abort detected.  Abandoning ship.

### .lsym defines an absolute symbol once
file a.s
| .lsym k, 7
| .lsym k, 8
| .long k
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Symbol k already defined

### .global makes a symbol external
file a.s
| .globl foo, bar
| foo: .long bar
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [8] name: foo, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
|   [9] name: bar, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
