# MRI structured loops: WHILE ... DO / ENDW, REPEAT / UNTIL, FOR ... TO |
# DOWNTO ... [BY ...] DO / ENDF, and BREAK and NEXT, with their sizes and
# nesting.
#
# Bytes from the 68000 family manual: CMP <ea>,Dn 1011 nnn ooo <ea>
# (computes Dn - <ea>), CMPI 0000 1100 ss <ea> + immediate, MOVEQ 0111
# nnn0 dddddddd, MOVE 00ss <dst> <src>, ADDQ/SUBQ 0101 qqq0/1 ss <ea>, Bcc
# 0110 cccc dddddddd counted from the end of the opcode word (bra 0, gt e,
# lt d, le f, eq 7, ne 6). NOP is 4e71. Quick optimisation is on, so
# immediate moves and adds of small longs take their quick forms.

### for ... to: the loop ends once the variable is above the final value
# «for.l d0 = #1 to #10 do»: moveq #1,d0; top: cmpi.l #10,d0 (d0 - 10);
# bgt to the end (from 10 to 16); the body; endf: addq.l #1,d0 and bra
# back to the compare (from 16 to 2: f2).
file a.s
|  for.l d0 = #1 to #10 do
|   nop
|  endf
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  70 01 0c 80 00 00 00 0a 6e 06 4e 71 52 80 60 f2

### for ... downto ... by, with a branch size
# move.w #10,d1 (323c 000a); top: cmpi.w #1,d1; blt.s to the end (from 10
# to 16); the body; subq.w #2,d1 (5541); bra back (from 16 to 4: f4).
file a.s
|  for d1 = #10 downto #1 by #2 do.s
|   nop
|  endf
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  32 3c 00 0a 0c 41 00 01 6d 06 4e 71 55 41 60 f4

### for.b and for.w with register bounds, words in any case
# move.b d1,d0 (1001); cmp.b d2,d0 (b002); bgt (from 6 to 10); addq.b
# #1,d0 (5200); bra (from 10 to 2: f8). Then move.w d1,d0 (3001), cmp.w
# d2,d0 (b042), blt, subq.w #1,d0 (5340), bra.
file a.s
|  for.b d0 = d1 to d2 do
|  endf
|  FOR.W D0 = D1 DOWNTO D2 DO
|  ENDF
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  10 01 b0 02 6e 04 52 00 60 f8 30 01 b0 42 6d 04
|   00000010  53 40 60 f8

### names that contain the words do not end the parts
# Only whole words count: "todo" and "undo" are names (absolute 3 and 7).
file a.s
| todo EQU 3
| undo EQU 7
|  for d0 = #todo to #undo do
|  endf
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  30 3c 00 03 0c 40 00 07 6e 04 52 40 60 f6

### repeat ... until
# top: nop; until: cmpi.w #0,d1 after the exchange, ne negated to eq:
# beq back to the top (from 8 to 0: f8). until.l: cmp.l d0,d1 (b280), gt
# negated to le (from 14 to 8: fa). until.b: cmp.b (b200), bne.
file a.s
|  repeat
|   nop
|  until d1 <ne> #0
|  repeat
|   nop
|  until.l d0 <gt> d1
|  repeat
|  until.b d0 <eq> d1
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 0c 41 00 00 67 f8 4e 71 b2 80 6f fa b2 00
|   00000010  66 fc

### while ... do
# top: cmp.w d2,d3 (b642); ble to the end (from 4 to 8); the body; bra
# back to the test (from 8 to 0: f8). while.l with do.s: cmpi.l #0,d0,
# beq.s out (from 16 to 20), bra back (from 20 to 8: f4).
file a.s
|  while d2 <gt> d3 do
|   nop
|  endw
|  while.l d0 <ne> #0 do.s
|   nop
|  endw
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b6 42 6f 04 4e 71 60 f8 0c 80 00 00 00 00 67 04
|   00000010  4e 71 60 f4

### while.b and while.w, and a loop that reads memory
# cmp.b (a0)+,d0 after the exchange (b018): the test "d0 <eq> (a0)+"
# mirrored stays eq, negated ne: bne out. while.w: cmp.w d0,d1 (b240).
file a.s
|  while.b d0 <eq> (a0)+ do
|  endw
|  while.w d0 <eq> d1 do
|  endw
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b0 18 66 02 60 fa b2 40 66 02 60 fa

### break and next leave or continue the innermost loop, not an if
# while: cmpi.w #0,d0; beq out (from 6 to 18: 0c); if: cmpi.w #1,d1, bne
# (from 12 to 14); break: bra out (from 14 to 18); next.s: bra.s back to
# the test (from 16 to 0: f0); endw: bra (from 18 to 0: ee).
file a.s
|  while d0 <ne> #0 do
|   if d1 <eq> #1 then
|    break
|   endi
|   next.s
|  endw
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 00 67 0c 0c 41 00 01 66 02 60 04 60 f0
|   00000010  60 ee

### next in a for goes to the increment; break.l is a long branch
# move.w #1,d0; top: cmpi.w #3,d0; bgt out (from 10 to 22: 0c); next: bra
# to the increment (from 12 to 18); break.l on the 68020: bra.l out (60ff,
# from 14 to 22: 00000008); addq.w #1,d0 (5240); bra back (from 22 to 4:
# ee).
file a.s
|  for d0 = #1 to #3 do
|   next
|   break.l
|  endf
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  30 3c 00 01 0c 40 00 03 6e 0c 60 06 60 ff 00 00
|   00000010  00 08 52 40 60 ee

### next in repeat goes to the test; break.s and next.l
# top: next.l to the until test (60ff, from 2 to 10: 00000008); break.s
# out (from 8 to 16: 08); nop; until: cmpi.w #0,d0 (0c40 0000), eq
# negated to ne: bne back to the top (from 16 to 0: f0).
file a.s
|  repeat
|   next.l
|   break.s
|   nop
|  until d0 <eq> #0
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 ff 00 00 00 08 60 08 4e 71 0c 40 00 00 66 f0

### nested loops: break leaves only the inner one
# outer for d0: move.w #0,d0 (303c 0000); top 4: cmpi.w #2,d0; bgt out
# (from 10 to 24: 0e). inner while at 10: cmpi.w #5,d1; beq inner out
# (from 16 to 20: 04); break: bra (from 18 to 20); bra back (from 20 to
# 10: f6). outer next at 20: addq.w #1,d0; bra (from 24 to 4: ec). A label
# names the outer loop's first word (bra.s from 26 to 0: e6).
file a.s
| OUTER for d0 = #0 to #2 do
|   while d1 <ne> #5 do
|    break
|   endw
|  endf
|  bra.s OUTER
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  30 3c 00 00 0c 40 00 02 6e 0e 0c 41 00 05 67 04
|   00000010  60 02 60 f6 52 40 60 ec 60 e6

### outside MRI mode the loop directives take a dot
# .repeat / .until: cmp.w %d0,%d1 (b240), eq negated to ne: bne.w back
# (6600, from 6 to 0: fffa).
file a.s
| 	.repeat
| 	nop
| 	.until %d0 <eq> %d1
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 b2 40 66 00 ff fa
