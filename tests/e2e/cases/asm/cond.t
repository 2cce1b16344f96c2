# Conditional assembly: branches, nesting inside false branches, the string
# comparisons and the messages.

### .if 0 skips the first branch and assembles the .else branch
file a.s
| .if 0
| .byte 1
| .else
| .byte 2
| .endif
| .byte 3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  02 03

### the comparison forms
file a.s
| .ifeq 0
| .byte 1
| .endif
| .iflt -1
| .byte 2
| .endif
| .ifle 1
| .byte 0xee
| .endif
| .ifge 0
| .byte 3
| .endif
| .ifgt 0
| .byte 0xee
| .endif
| .ifne 5
| .byte 4
| .endif
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02 03 04

### a conditional inside a false branch stays false and balances
file a.s
| .if 0
| .if 1
| .byte 1
| .else
| .byte 2
| .endif
| .byte 3
| .endif
| .byte 4
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  04 00

### nothing is evaluated inside a false branch
file a.s
| .if 0
| .if undefined_symbol
| .endif
| .endif
$ ozm -o a.o a.s
exists a.o

### a non-constant condition is an error
file a.s
| .if undefined_symbol
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: non-constant expression in ".if" statement

### .ifdef is true for a name only referred to
file a.s
| .long foo
| .ifdef foo
| .byte 1
| .endif
| .ifndef foo
| .byte 2
| .endif
| .ifdef bar
| .byte 3
| .endif
| .ifnotdef bar
| .byte 4
| .endif
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00 01 04

### .ifdef needs a name
file a.s
| .ifdef 3
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid identifier for ".ifdef"
| a.s:2: Error: ".endif" without ".if"

### MRI .ifc with apostrophes compares a'b with a'b
# Read unscrubbed: the scrubber would close the unpaired apostrophe.
file a.s
|  IFC 'a''b',a'b
|  dc.b 1
|  ENDC
|  IFNC x,y
|  dc.b 2
|  ENDC
|  IFC 'x ','x '
|  dc.b 3
|  ENDC
$ ozm -M -f -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00 02 00 03 00

### .ifeqs and .ifnes compare quoted strings
file a.s
| .ifeqs "a\x62", "ab"
| .byte 1
| .endif
| .ifnes "a", "b"
| .byte 2
| .endif
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 02

### .ifeqs without a comma opens nothing
file a.s
| .ifeqs "x" "y"
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: .ifeqs syntax error
| a.s:2: Error: ".endif" without ".if"

### two .else for one .if
file a.s
| .if 1
| .byte 1
| .else
| .byte 2
| .else
| .byte 3
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:5: Error: duplicate "else" - ignored
| a.s:3: Error: here is the previous "else"
| a.s:1: Error: here is the previous "if"

### .else and .endif without .if
file a.s
| .else
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: .else without matching .if - ignored
| a.s:2: Error: ".endif" without ".if"

### an unknown directive beginning with if is not skipped
file a.s
| .if 0
| .iffy
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Unknown pseudo-op:  `.iffy'

### a conditional opened in an included file closes in the includer
file inc.s
| .if 0
file a.s
| .include "inc.s"
| .byte 1
| .endif
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  02 00

### MRI conditionals without dots, with comments after the operand
file a.s
|  IFEQ 1 a comment
|  dc.b 1
|  ELSEC
|  dc.b 2
|  ENDC
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  02 00
