# Repetition: .rept/.rep blocks repeated a number of times, .irp/.irep once
# per argument and .irpc/.irepc once per character.

### .rept repeats its block; a count of 0 or below drops it; blocks nest
file a.s
| .rept 3
| .byte 1
| .endr
| .rept 0
| .byte 2
| .endr
| .rep -1
| .byte 3
| .endr
| .rept 2
| .rept 2
| .byte 4
| .endr
| .byte 5
| .endr
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 01 01 04 04 05 04 04 05 00

### the count is an absolute expression; parameters are not substituted
file a.s
| n = 2
| .rept n*2-1
| .byte 1\n
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Error: Rest of line ignored. First ignored character is `\'.
| a.s:4: Error: Rest of line ignored. First ignored character is `\'.
| a.s:4: Error: Rest of line ignored. First ignored character is `\'.

### statements after a repetition keep their line numbers
file a.s
| .rept 2
| .byte 1
| .endr
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Error: .err encountered

### "rept without endr" once the input is used up
file a.s
| .byte 1
| .rept 2
| .byte 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Error: rept without endr

### a .rep line inside a .rept block does not nest: the first .endr ends it
file a.s
| .rept 2
| .rep 1
| .print "six"
| .endr
| .endr
$ ozm -o a.o a.s
status 1
stdout
| six
stderr
| a.s: Assembler messages:
| a.s:5: Error: rept without endr

### .irp expands once per argument, once with an empty value without any
file a.s
| .irp r,1,2,3
| .byte \r
| .endr
| .irep r
| .byte 9\r
| .endr
| .irp v, 4 5,"6"
| .byte \v
| .endr
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 09 04 05 06 00

### .irp values are read like macro arguments
file a.s
| .irp v,<65>,"b,c",d
| .ascii "\v"
| .endr
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  41 62 2c 63 64 00

### .irpc expands once per character; blanks between are skipped
file a.s
| .irpc x,abc
| .print "\x"
| .endr
| .irepc c,"1 2"
| .byte \c
| .endr
| .irpc c,"3"
| .byte \c
| .endr
$ ozm -o a.o a.s
stdout
| a
| b
| c
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02 03 00

### an .irpc block nests inside an .irp block and uses both parameters
file a.s
| .irp b,3,4
| .irpc a,12
| .byte \a*16+\b
| .endr
| .endr
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  13 23 14 24

### an .irp line inside an .irpc block does not nest: the first .endr ends it
file a.s
| .irpc a,12
| .irp b,2
| .print "\a\b"
| .endr
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:4: Error: unexpected end of file in irp or irpc

### "missing model parameter" at the directive; the block is still consumed
file a.s
| .irp ,1,2
| .print "body"
| .endr
| .err
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing model parameter
| a.s:4: Error: .err encountered

### "unexpected end of file in irp or irpc" names the directive's line
file a.s
| .byte 1
| .irpc c,ab
| .byte 2
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: unexpected end of file in irp or irpc

### messages inside a repetition name the line that ends it
file a.s
| .irp v,1,2
| .err
| .endr
| .rept 1
| .err
| .endr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Error: .err encountered
| a.s:3: Error: .err encountered
| a.s:6: Error: .err encountered
