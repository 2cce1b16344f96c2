# Expansions inside expansions: macros calling macros, repetitions inside
# macros, definitions made by an expansion, the positions of messages, the
# nesting limit, and leaving an expansion early.

### macros call macros; a .rept and a definition inside a body
file a.s
| .macro inner v
| .byte \v
| .endm
| .macro outer v
| inner \v+1
| .rept 2
| .byte \v
| .endr
| .macro made
| .byte 0x77
| .endm
| .endm
| outer 4
| made
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  05 04 04 77

### a nested definition exists only once the outer macro has been expanded
file a.s
| .macro outer
| .macro made
| .print "made"
| .endm
| .endm
| made
| outer
| made
$ ozm -o a.o a.s
status 1
stdout
| made
stderr
| a.s: Assembler messages:
| a.s:6: Error: Unknown operator -- statement `made' ignored

### the outer expansion fills in its own parameters in a nested body
file a.s
| .macro outer v
| .macro inner w
| .byte \v, \w
| .endm
| .endm
| outer 1
| inner 2
| outer 3
| inner 4
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 04

### messages inside nested expansions name the line of the outermost call
file a.s
| .macro bad
| .byte 1
| .err
| .endm
| .macro twice
| bad
| bad
| .endm
| .byte 0
| twice
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:10: Error: .err encountered
| a.s:10: Error: .err encountered
| a.s:11: Error: .err encountered

### messages of an included file expanded by a macro name the included line
file inc.s
| .byte 1
| .err
file a.s
| .macro m
| .include "inc.s"
| .endm
| m
| .err
$ ozm -o a.o a.s
status 1
stderr
| inc.s: Assembler messages:
| inc.s:2: Error: .err encountered
| a.s:5: Error: .err encountered

### a macro defined in an included file is called from the including one
file inc.s
| .macro m v
| .byte \v
| .endm
file a.s
| .include "inc.s"
| m 3
| m 4
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  03 04

### 101 expansions may be open at once, the 102nd is fatal
file a.s
| cnt = 0
| .macro r
| cnt = cnt + 1
| .if cnt < LIMIT
| r
| .endif
| .endm
| r
| .byte cnt
$ ozm --defsym LIMIT=101 -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  65 00
$ ozm --defsym LIMIT=102 -o b.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:8: Fatal error: macros nested too deeply
absent b.o

### a macro calling itself without end stops at the limit
file a.s
| .macro f
| f
| .endm
| f
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Fatal error: macros nested too deeply

### .exitm and .mexit leave the expansion; reading goes on after the call
file a.s
| .macro m n
| .byte 1
| .if \n
| .exitm
| .endif
| .byte 2
| .endm
| .macro k
| .byte 5
| .mexit
| .byte 6
| .endm
| m 0
| m 1
| k
| .byte 3
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 01 05 03 00

### .exitm closes only its expansion's conditionals: the one around the call still skips its .else
file a.s
| .if 1
| .macro m
| .byte 1
| .if 1
| .exitm
| .endif
| .byte 2
| .endm
| m
| .else
| .byte 9
| .endif
| .byte 3
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 03

### .exitm in an inner expansion goes back to the outer one
file a.s
| .macro in
| .byte 1
| .exitm
| .byte 2
| .endm
| .macro out
| in
| .byte 3
| .endm
| out
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 03

### .exitm inside a .rept leaves the repetition only
file a.s
| .macro m
| .rept 3
| .byte 1
| .exitm
| .endr
| .byte 2
| .endm
| m
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02

### .exitm outside any expansion is ignored with a warning
file a.s
| .byte 1
| .exitm
| .byte 2
| .mexit
| .byte 3
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: exitm or mexit outside a macro expansion ignored
| a.s:4: Warning: exitm or mexit outside a macro expansion ignored
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 00

### a body longer than an input block is collected whole
$ /usr/bin/python3 -c "open('a.s','w').write('.macro m\n' + '.byte 1\n' * 6000 + '.endm\nm\n.err\n')"
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:6004: Error: .err encountered
$ /usr/bin/python3 -c "open('b.s','w').write('.macro m\n' + '.byte 1\n' * 6000 + '.endm\nm\n')"
$ ozm -o b.o b.s
$ ozdump -h b.o
stdout contains
|   size: 6000

### the listing shows a definition's lines and puts expansion bytes on the calling line
file a.s
| .macro two
| .byte 1
| .byte 2
| .endm
| two
| .rept 2
| .byte 3
| .endr
| .byte 4
$ ozm -aln -o a.o a.s
stdout escaped
|    1               \t.macro two
|    2               \t.byte 1
|    3               \t.byte 2
|    4               \t.endm
|    5 0000 0102      \ttwo
|    6               \t.rept 2
|    7               \t.byte 3
|    8 0002 0303      \t.endr
|    9 0004 0400      \t.byte 4

### .exitm inside a conditional closes the conditionals of the expansion
# The .if opened in the expansion ends with it, so the stray .endif after
# the call has no conditional left to close.
file a.s
| .macro m a
| .if \a
| .byte 1
| .exitm
| .endif
| .byte 2
| .endm
| m 1
| m 0
| .byte 4
| .endif
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:11: Error: ".endif" without ".if"
