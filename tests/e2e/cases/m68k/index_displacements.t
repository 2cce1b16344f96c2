# Byte displacements of brief extension words that come from fixups. The
# displacement counts from the extension word (2 bytes after the opcode).

### brief-format displacements 0 and -1 are valid values, unlike short branches
# start+2 is the extension word of the first statement: displacement 0;
# start+5 is one byte before the second statement's extension word (6):
# displacement -1 (0xff). Brief word: index d0 as word (0x0000).
file a.s
| start:	move.w lab(%pc,%d0.w),%d1
| 	move.w lab2(%pc,%d0.w),%d1
| 	.set lab, start+2
| 	.set lab2, start+5
$ ozm -m68000 -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  32 3b 00 00 32 3b 00 ff

### an explicit byte displacement on the 68020 takes the same fixup
file a.s
| start:	move.w (lab.b,%pc,%d0.w),%d1
| 	.set lab, start+2
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  32 3b 00 00
