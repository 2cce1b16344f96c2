# Sources with CR LF line ends (DOS and Windows editors, many Amiga and
# Atari sources) read exactly like their LF form: the same object, the same
# messages with the same line numbers, the same listing with no CR in it.
# A lone CR keeps its meaning.

### CR LF lines in normal mode: comments, strings, macro body, include
# inc.s has CR LF ends for both runs.
file crlf/a.s escaped
| start:  movel  %d0 , %d1   | copy\r
| \t.ascii "a|b"\r
| | a whole-line comment\r
| # a hash comment\r
|  moveq #'A , %d2\r
| /* block\r
|    comment */ nop\r
|  .macro m a\r
|  .byte \\a\r
|  .endm\r
|  m 5\r
|  .include "inc.s"\r
|  .fail 600\r
file lf/a.s escaped
| start:  movel  %d0 , %d1   | copy
| \t.ascii "a|b"
| | a whole-line comment
| # a hash comment
|  moveq #'A , %d2
| /* block
|    comment */ nop
|  .macro m a
|  .byte \\a
|  .endm
|  m 5
|  .include "inc.s"
|  .fail 600
file inc.s escaped
|  .word 7 | c\r
|  .fail 601\r
$ ozm -aln=crlf.lst -o crlf.o crlf/a.s
stderr
| inc.s: Assembler messages:
| inc.s:2: Warning: .fail 601 encountered
| crlf/a.s:13: Warning: .fail 600 encountered
contents crlf.lst contains
|    1 0000 2200      	start:  movel  %d0 , %d1   | copy
|    2 0002 617C 62   		.ascii "a|b"
$ ozm -aln=lf.lst -o lf.o lf/a.s
stderr
| inc.s: Assembler messages:
| inc.s:2: Warning: .fail 601 encountered
| lf/a.s:13: Warning: .fail 600 encountered
same crlf.o lf.o untimed
same crlf.lst lf.lst
$ ozdump -t -s crlf.o
stdout contains
| section 1 contents (.text)
|   00000000  22 00 61 7c 62 74 41 4e 71 05 00 07

### CR LF lines in MRI mode: comments, strings closed at the line end, macro
file crlf/m.s escaped
| START move.l d0,d1 * comment\r
|  dc.b 'ab',0 ; comment\r
| * whole-line comment\r
|  dc.b 'open\r
| M MACRO\r
|  dc.w \\1\r
|  ENDM\r
|  M 9\r
|  fail 600\r
file lf/m.s escaped
| START move.l d0,d1 * comment
|  dc.b 'ab',0 ; comment
| * whole-line comment
|  dc.b 'open
| M MACRO
|  dc.w \\1
|  ENDM
|  M 9
|  fail 600
$ ozm -M -aln=crlf.lst -o crlf.o crlf/m.s
stderr
| crlf/m.s: Assembler messages:
| crlf/m.s:9: Warning: .fail 600 encountered
contents crlf.lst contains
|    4 0005 6F70 656E 	 dc.b 'open
$ ozm -M -aln=lf.lst -o lf.o lf/m.s
stderr
| lf/m.s: Assembler messages:
| lf/m.s:9: Warning: .fail 600 encountered
same crlf.o lf.o untimed
same crlf.lst lf.lst
$ ozdump -t -s crlf.o
stdout contains
| section 1 contents (.text)
|   00000000  22 00 61 62 00 6f 70 65 6e 00 00 09

### CR LF lines without scrubbing: -f, a #NO_APP first line, an #APP region
file f.s escaped
|  .byte 1\r
|  .byte 2\r
file n.s escaped
| #NO_APP\r
|  .byte 3\r
| #APP\r
|  .byte  4 , 5   | c\r
| #NO_APP\r
|  .byte 6\r
$ ozm -f -o f.o f.s
$ ozdump -t -s f.o
stdout contains
| section 1 contents (.text)
|   00000000  01 02
$ ozm -o n.o n.s
$ ozdump -t -s n.o
stdout contains
| section 1 contents (.text)
|   00000000  03 04 05 06

### CR LF lines on standard input
stdin escaped
|  .byte 7\r
|  .err\r
$ ozm -o a.o
status 1
stderr
| {standard input}: Assembler messages:
| {standard input}:2: Error: .err encountered

### a lone CR is still an ordinary byte
file a.s escaped
|  .byte 1\r .byte 2\r
|  nop\r
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character valued 0xd.
absent a.o
