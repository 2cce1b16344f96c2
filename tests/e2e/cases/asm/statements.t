# The statement reader: labels, assignments, directive lookup, local labels,
# #APP regions and the rest-of-line messages.

### a label and a directive on one line
file a.s
| foo: .long 1
$ ozm -o a.o a.s
$ ozdump -t -s -y a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 01
stdout contains
|   [2] name: foo, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0

### several labels on one line name the same place
file a.s
| .byte 1
| a: b: .byte 2
$ ozm -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [2] name: a, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0
|   [3] name: b, value: 0x00000001, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0

### directive names are looked up in lower case
file a.s
| .LONG 1
| .Byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 01 02 00

### an unknown directive
file a.s
| .nosuch 1,2
| .NOSUCH
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Unknown pseudo-op:  `.nosuch'
| a.s:2: Error: Unknown pseudo-op:  `.nosuch'
absent a.o

### assignments in all their spellings
file a.s
| x = 3
| y=4
| z==5
| .long x, y, z
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 03 00 00 00 04 00 00 00 05

### MRI assignments with EQU and SET
file a.s
| X EQU 3
| Y: SET 4
|  dc.l X,Y
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 03 00 00 00 04

### MRI labels in the first column need no colon
file a.s
|  dc.b 1
| HERE dc.b 2
|  dc.l HERE
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02 00 00 00 01

### numeric labels referred to backwards and forwards
file a.s
| .long 5
| 1:
| .long 1f-1b
| 1:
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 05 00 00 00 04

### dollar labels
file a.s
| 1$: .long 2$-1$
| 2$: .long 0
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 04 00 00 00 00

### a dollar label defined twice without a label between is fatal
file a.s
| 1$: .byte 1
| 1$: .byte 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Fatal error: label "1$" redefined

### a dollar label may be defined again after an ordinary label
file a.s
| 1$: .byte 1
| foo:
| 1$: .byte 2
$ ozm -o a.o a.s
exists a.o

### without scrubbing a comment character is stepped over only
file a.s
| #.byte 7
$ ozm -f -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  07 00

### with scrubbing the same line is a comment
file a.s
| #.byte 7
| .byte 8
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  08 00

### an #APP region inside a file read without scrubbing is scrubbed
file a.s
| #NO_APP
| .byte 1
| #APP
|   .byte   2 | a comment
| #NO_APP
| .byte 3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02 03 00

### junk at the start of a statement
file a.s
| 5 junk
| ) more
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `5'.
| a.s:2: Error: Rest of line ignored. First ignored character is `)'.

### junk after a directive's operands
file a.s
| .byte 1 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `2'.

### statements separated by semicolons
file a.s
| .byte 1; .byte 2;.byte 3
| .byte 4
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02 03 04

### .end stops reading the file
file a.s
| .byte 1
| .end
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00
