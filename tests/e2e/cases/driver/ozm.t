# The real assembler of this tool chain, found next to the driver.

### vyr -c x.s runs ozm with the assembler spec's arguments
file x.s
| 	nop
$ vyr -v -B$BIN/ -c x.s
status any
stderr contains glob
| vyr version 1.2.0
|  */ozm -mc68020 -o x.o x.s
