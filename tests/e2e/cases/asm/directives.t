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

### an assignment to . is an .org too
file a.s
| .byte 1
| . = 4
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

### .print without a string ignores its own statement only
file a.s
| .print foo
| .err
| .print "a\0b"
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Missing string
| a.s:1: Error: Rest of line ignored. First ignored character is `f'.
| a.s:2: Error: .err encountered
| a.s:3: Error: This string may not contain '\0'
| a.s:4: Error: .err encountered

### .org to a value with an undefined symbol
# (x+1)*2 is held by an expression symbol, which has no name to report.
file a.s
| .org (x+1)*2
| .org y
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: some symbol undefined; zero assumed
| a.s:2: Warning: symbol "y" undefined; zero assumed
exists a.o

### .org to a difference of labels in different frags
# a = 1 and b = 4 (after the alignment), so the byte 3 goes to 4 - 1 + 8.
file a.s
| .byte 0
| a: .byte 1
| .align 2
| b: .byte 2
| .org b - a + 8
| .byte 3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 01 00 00 02 00 00 00 00 00 00 03

### .org in the absolute section
file a.s
| .offset 0
| .org 8, 1
| a:
| .text
| .long a
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: ignoring fill value in absolute section
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 08

### .org in the absolute section to a label
file a.s
| lab: .long 0
| .offset 0
| .org lab
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Error: invalid segment "e0"; segment "absolute" assumed
| a.s:3: Error: only constant offsets supported in absolute section

### a register assigned to a symbol keeps its number
# d1 is register number 2 (d0 is 1).
file a.s
| r = d1
| .long r
$ ozm --register-prefix-optional -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: register value used as expression
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 02

### a comma at the end of a .globl list ends it
file a.s
| .globl a,; .globl b
$ ozm -o a.o a.s
$ ozdump -t -h -y a.o
stdout contains
|   symbol count: 10
stdout contains
|   [8] name: a, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [9] name: b, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### directives that name a symbol need the name
file a.s
| .globl
| .comm ,4
| .lcomm ,4
| .lsym ,4
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: expected symbol name
| a.s:2: Error: expected symbol name
| a.s:3: Error: expected symbol name
| a.s:4: Error: expected symbol name

### .include of a name found in no directory opens it as written
file a.s
| .include "x.s"
$ ozm -Ifoo -Ibar -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Can't open x.s for reading.
| a.s:1: x.s: No such file or directory

### .include without a name
file a.s
| .include ""
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing file name
| a.s:2: Error: .err encountered

### .end in an included file ends the including file too
file b.s
| .byte 2
| .end
| .byte 9
file a.s
| .byte 1
| .include "b.s"
| .byte 3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02

### .section: attribute letters, subsections, a long name cut to eight
# .foo subsection 0 comes before subsection 2, each padded to an even size;
# "bw" is 0x80 | 0x40.
file a.s
| .section .rodata,"x"
| .byte 1
| .section .foo,2
| .byte 3
| .section .foo
| .byte 2
| .section .verylongname,"bwq"
| .byte 4
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:7: Warning: unknown section attribute 'q'
$ ozdump -t -h -s a.o
stdout contains
|   name: .rodata
stdout contains
|   flags: 0x00000020
| section 5 header
|   name: .foo
stdout contains
| section 6 header
|   name: .verylon
stdout contains
|   flags: 0x000000c0
stdout contains
| section 5 contents (.foo)
|   00000000  02 00 03 00

### .section without a name
file a.s
| .section ,"x"
| .byte 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing section name

### .lcomm reserves local storage in .bss, external when declared so
file a.s
| .lcomm buf,6
| .globl g
| .lcomm g,2
$ ozm -o a.o a.s
$ ozdump -t -h -y a.o
stdout contains
|   name: .bss
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 8
stdout contains
|   [8] name: buf, value: 0x00000000, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 0
stdout contains
|   [9] name: g, value: 0x00000006, section: 3 (.bss), type: 0x0000, class: 2 (external), aux: 0

### .bss with operands is the target's section switch, which takes none
file a.s
| .bss x,4
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `x'.

### .ln 0 makes no line-number entry
# Line 0 would mark a function entry, which needs a function symbol.
file a.s
| .byte 1
| .ln 0
| .ln 2
$ ozm -o a.o a.s
$ ozdump -t -h -l a.o
stdout contains
|   line number count: 1
stdout contains
| section 1 line numbers (.text)
|   [0] address: 0x00000001, line: 2

### .ln inside a definition is ignored, .appline is recorded
file a.s
| .def x
| .ln 4
| .appline 5
| .endef
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: .ln pseudo-op inside .def/.endef: ignored.
$ ozdump -t -l a.o
stdout contains
| section 1 line numbers (.text)
|   [0] address: 0x00000000, line: 5

### with -R data goes to text, after text's subsections
# Text subsection 0 holds 01 (padded to 2), data 1 is text subsection 1001.
file a.s
| .data 1
| .byte 2
| .text
| .byte 1
| .data
| .byte 3
$ ozm -R -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 00 03 00 02 00
| section 2 contents (.data)
|   none

### with -R the .data section symbol stays the data section's own
# The label d lands in text; .data keeps section 2 and its address (6, the
# size of text), with length 0.
file a.s
| nop
| .data
| d: .long 1
$ ozm -R -o a.o a.s
$ ozdump -t -y a.o
stdout contains
|   [2] name: d, value: 0x00000002, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0
|   [3] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [4] aux section length: 6, relocations: 0, line numbers: 0
|   [5] name: .data, value: 0x00000006, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 0, relocations: 0, line numbers: 0

### an include name left open in unscrubbed text ends with the text (an octal escape for NUL, then the end)
file m.s
| #NO_APP
| .include "b\000
$ ozm -o m.o m.s
status 1
stderr
| m.s: Assembler messages:
| m.s:2: Error: Can't open b for reading.
| m.s:2: b: No such file or directory
absent m.o

### an include name holding a NUL byte in unscrubbed text
file m.s escaped
| #NO_APP
| .include "b\x00
| .byte 1
$ ozm -o m.o m.s
status 1
stderr
| m.s: Assembler messages:
| m.s:2: Error: Can't open b for reading.
| m.s:2: b: No such file or directory
absent m.o

### an .include whose string runs to the end of a macro's body
# The string takes the body's newline and ends at the end of the body; the
# rest of the statement is then empty, and reading stops there (it read
# past the end of the body before). The quote inserted at the end of the
# file is left over after the call.
file a.s
| .macro m
| .include "inc.s*
| .endm
| m
$ ozm -o a.o a.s
status 1
stderr contains
| a.s:0: Warning: end of file in string: inserted '"'
| a.s:4: Error: Can't open inc.s*
|  for reading.
