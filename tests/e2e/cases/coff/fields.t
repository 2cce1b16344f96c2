# Range checks of fields whose value is known only at the end of the run.
# The run fails and leaves no object; the listing shows the bytes.

### .word of a late value above 32767
file a.s
| .word x
| x = 40000
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Signed .word overflow; switch may be too large; 40000 at 0x0
absent a.o
$ ozm -aln -o a.o a.s
status 1
stderr any
stdout contains glob
|    1 ???? 9C40 *.word x

### -J leaves the signed check out
file a.s
| .word x
| x = 40000
$ ozm -J -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  9c 40

### .byte of a late value above 255
file a.s
| .byte 0
| .byte y
| y = 300
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Value of 300 too large for field of 1 bytes at 0x1
| a.s:2: Error: value out of range
absent a.o

### .word of a late value above 65535
file a.s
| .word z
| z = 70000
$ ozm -J -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Value of 70000 too large for field of 2 bytes at 0x0
| a.s:1: Error: value out of range
