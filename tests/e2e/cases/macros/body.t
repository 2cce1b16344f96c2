# What an expansion makes of a macro body ("&", "\(", "\@", apostrophes) and
# how argument values are read (quotes, "<" character codes).

### "&" before a parameter name gives its value; an "&" right after it joins text
file a.s
| .macro cat x
| .byte &x&1, &x
| .endm
| cat 2
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  15 02

### "&" before no parameter name leaves a backslash in its place
file a.s
| .macro amp x
| .byte 3&1
| &q
| .endm
| amp 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:5: Error: Rest of line ignored. First ignored character is `\'.
| a.s:5: Error: Rest of line ignored. First ignored character is `\'.

### "\(" copies up to ")" literally and joins it to the next text
file a.s
| x = 6
| .macro lit x
| .byte \(1)\x, 3\(&x)
| .endm
| lit 5
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0f 02

### "\(" without ")" stops the expansion there
file a.s
| .macro bad x
| .print "before \x"
| \(after
| .print "never"
| .endm
| bad 1
| .print "next"
$ ozm -o a.o a.s
status 1
stdout
| before 1
| next
stderr
| a.s: Assembler messages:
| a.s:6: Error: missplaced )

### an apostrophe right after a reference ends it and is dropped
file a.s
| .macro g p
| .print "\p'x"
| .endm
| g val
$ ozm -o a.o a.s
stdout
| valx
$ ozm -f -o a.o a.s
stdout
| valx

### a backslash before a word that is no parameter stays
file a.s
| .macro g p
| .print "a\tb"
| .byte \p
| .endm
| g 9
$ ozm -o a.o a.s
stdout escaped
| a\tb
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  09 00

### parameter names are case-sensitive
file a.s
| .macro m Ab
| .byte \Ab
| \ab
| .endm
| m 1
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:5: Error: Rest of line ignored. First ignored character is `\'.

### quoted values: commas and blanks inside quotes belong to the value
file a.s
| .macro two a, b
| .print "[\b]"
| .endm
| two x"1, 2"y,z
| two "1, 2",z
| two "p" q
$ ozm -o a.o a.s
stdout
| [z]
| [z]
| [q]

### adjacent quoted pieces and character codes make one value
file a.s
| .macro s v
| .ascii "\v"
| .endm
| s "a b"
| s <65><66>"c"
| s "d"<1+100>
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 20 62 41 42 63 64 65

### a character code must be absolute
file a.s
| .macro s v
| .byte 1
| .endm
| s <undefined_sym>
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Error: character code in string must be absolute expression

### a default value is read like an argument
file a.s
| .macro s v="a,b" w=<67>
| .ascii "\v\w"
| .endm
| s
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  61 2c 62 43
