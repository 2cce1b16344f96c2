# The real assembler of this tool chain, found next to the driver.

### vyr -c x.s runs ozm with the assembler spec's arguments and gets x.o
file x.s
| 	.long 0x11223344
$ vyr -v -B$BIN/ -c x.s
stderr contains glob
| vyr version *
|  */ozm -mc68020 -o x.o x.s
exists x.o
$ ozdump -t -s x.o
stdout contains
| section 1 contents (.text)
|   00000000  11 22 33 44

### an assembler error fails the compilation and leaves no object
file x.s
| 	.err
$ vyr -B$BIN/ -c x.s
status 1
stderr
| x.s: Assembler messages:
| x.s:1: Error: .err encountered
absent x.o
