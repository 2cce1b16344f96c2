# Macro definitions and calls: parameters, defaults, keyword arguments, the
# binding errors, names in any case, .purgem, labels naming macros. Expected
# bytes are the values the expanded statements store; .text is padded to an
# even size.

### positional, default and keyword arguments
file a.s
| .macro sum a, b=5
| .byte \a, \b
| .endm
| sum 1
| sum 2, 3
| sum b=7, a=9
| sum 4 6
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 05 02 03 09 07 04 06

### an empty argument takes the default, an empty default stays empty
file a.s
| .macro pair a=3, b
| .byte 1\b
| .byte \a
| .endm
| pair
| pair ,+1
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 03 02 03

### binding errors are reported at the call and nothing of the body is read
file a.s
| .macro sum a, b=5
| .print "expanded"
| .endm
| sum b=1, 2
| sum 1, b=2
| sum 1, 2, 3
| sum c=1
| sum 1x=2
| sum 1
$ ozm -o a.o a.s
status 1
stdout
| expanded
stderr
| a.s: Assembler messages:
| a.s:4: Error: can't mix positional and keyword arguments
| a.s:5: Error: can't mix positional and keyword arguments
| a.s:6: Error: too many positional arguments
| a.s:7: Error: macro formal argument does not exist
| a.s:8: Error: confusion in formal parameters
absent a.o

### \@ counts the expansions completed before; failed calls and .irp add none
file a.s
| .macro lab p
| .print "n\@"
| .endm
| lab
| lab
| lab q=1
| .irp x,a
| .print "\x\@"
| .endr
| lab
$ ozm -o a.o a.s
status 1
stdout
| n00000
| n00001
| a00002
| n00002
stderr
| a.s: Assembler messages:
| a.s:6: Error: macro formal argument does not exist

### a mixed-case name is called in any case; .purgem needs the lower-case form
file a.s
| .macro MyMac
| .print "hit"
| .endm
| mymac
| MYMAC
| .purgem MyMac
| MyMac
| .purgem mymac
| mymac
$ ozm -o a.o a.s
status 1
stdout
| hit
| hit
| hit
stderr
| a.s: Assembler messages:
| a.s:9: Error: Unknown operator -- statement `mymac' ignored

### .purgem takes a list of names; without names it does nothing
file a.s
| .macro a
| .print "a"
| .endm
| .macro b
| .print "b"
| .endm
| .macro c
| .print "c"
| .endm
| .purgem
| .purgem a , b
| c
| b
$ ozm -o a.o a.s
status 1
stdout
| c
stderr
| a.s: Assembler messages:
| a.s:13: Error: Unknown operator -- statement `b' ignored

### a later definition replaces the earlier one
file a.s
| .macro m
| .byte 1
| .endm
| m
| .macro M
| .byte 2
| .endm
| m
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02

### a label names the macro, its parameters may be in parentheses
file a.s
| .byte 1
| sq: .macro (v, w)
| .byte \v*\w
| .endm
| sq 3,2
| sq 4,4
| .long sq
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 06 10 00 00 00 00 00
$ ozdump -r a.o
stdout contains
|   [0] address: 0x00000003, symbol: 8 (sq), type: 17 (32)
$ ozdump -y a.o
stdout glob contains
|   [[]8] name: sq, value: 0x00000000, section: 0 (undefined), *

### the label of a definition becomes undefined again and may be defined later
file a.s
| m: .macro
| .byte 7
| .endm
| m
| m:
| .long m
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  07 00 00 00 01 00

### "missing ) after formals" at the definition; the body is still consumed
file a.s
| m: .macro (a, b
| .print "body"
| .endm
| m 1
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing ) after formals
| a.s:4: Error: Unknown operator -- statement `m 1' ignored
| a.s:5: Error: .err encountered

### a definition without a name is refused
file a.s
| .macro
| .print "body"
| .endm
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing macro name
| a.s:4: Error: .err encountered

### a definition running to the end of the input names its own line
file a.s
| .byte 1
| .macro m
| .byte 2
| .byte 3
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: unexpected end of file in macro definition
absent a.o

### the end line may carry a label; any word beginning with endm ends the body
file a.s
| .macro m
| .byte 1
| here: .ENDMACRO junk
| .macro n
| .byte 2
| .endm
| m
| n
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02

### statements after a definition and after an expansion keep their line numbers
file a.s
| .macro m
| .byte 1
|
| .byte 2
| .endm
| .err
| m
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:6: Error: .err encountered
| a.s:8: Error: .err encountered

### a definition on one line, statements separated by semicolons
file a.s
| .macro m a; .byte \a; .byte \a+1; .endm; m 4
| m 6
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  04 05 06 07

### a semicolon inside a string of the body stays in the string
file a.s
| .macro s
| .ascii "a;b\";"
| .endm
| s
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 3b 62 22 3b 00

### a definition inside a false conditional is skipped with its body
file a.s
| .if 0
| .macro m
| .print "m"
| .endm
| .endif
| m
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:6: Error: Unknown operator -- statement `m' ignored
