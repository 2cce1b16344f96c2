# MRI structured IF ... THEN / ELSE / ENDI: the compare and branch each
# condition becomes, the operand exchange and the negated test, AND and OR,
# the size suffixes, and the hand-over to conditional assembly when the
# statement is not structured.
#
# Bytes are worked out from the instruction formats of the 68000 family
# manual: CMP <ea>,Dn is 1011 nnn ooo <ea> (opmode 000 byte, 001 word,
# 010 long) and computes Dn - <ea>; CMPI is 0000 1100 ss <ea> plus the
# immediate; Bcc is 0110 cccc and an 8-bit displacement counted from the
# end of the opcode word (00 means a 16-bit word follows, ff a 32-bit one);
# condition numbers hi 2, ls 3, cc 4, cs 5, ne 6, eq 7, vc 8, vs 9, pl a,
# mi b, ge c, lt d, gt e, le f. NOP is 4e71, RTS 4e75. In MRI mode an
# unsized branch is relaxable and a nearby target takes the byte form.

### an immediate on the right is exchanged to the source side
# «if d0 <eq> #5 then» becomes cmp #5,d0 (CMPI.W #5,D0 = 0c40 0005) and
# bne over the body.
file a.s
|  if d0 <eq> #5 then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 05 66 02 4e 71

### a bare condition code tests the flags already set
file a.s
|  if <cs> then
|   nop
|  endi
|  if <ne> then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  64 02 4e 71 67 02 4e 71

### every condition code, exchanged and then negated
# With #1 on the right the operands are exchanged (CMPI.W #1,D0) and the
# code mirrored (hi/cs, cc/ls, ge/le, gt/lt, mi/pl; hs and lo are cc and
# cs); the branch over the body takes the opposite of that code.
# hi>cs>cc, ls>cc>cs, cc>ls>hi, cs>hi>ls, hs>ls>hi, lo>hi>ls, ne>ne>eq,
# eq>eq>ne, vc>vc>vs, vs>vs>vc, pl>mi>pl, mi>pl>mi, ge>le>gt, lt>gt>le,
# gt>lt>ge, le>ge>lt.
file a.s
|  if d0 <hi> #1 then
|   nop
|  endi
|  if d0 <ls> #1 then
|   nop
|  endi
|  if d0 <cc> #1 then
|   nop
|  endi
|  if d0 <cs> #1 then
|   nop
|  endi
|  if d0 <hs> #1 then
|   nop
|  endi
|  if d0 <lo> #1 then
|   nop
|  endi
|  if d0 <ne> #1 then
|   nop
|  endi
|  if d0 <eq> #1 then
|   nop
|  endi
|  if d0 <vc> #1 then
|   nop
|  endi
|  if d0 <vs> #1 then
|   nop
|  endi
|  if d0 <pl> #1 then
|   nop
|  endi
|  if d0 <mi> #1 then
|   nop
|  endi
|  if d0 <ge> #1 then
|   nop
|  endi
|  if d0 <lt> #1 then
|   nop
|  endi
|  if d0 <gt> #1 then
|   nop
|  endi
|  if d0 <le> #1 then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 01 64 02 4e 71 0c 40 00 01 65 02 4e 71
|   00000010  0c 40 00 01 62 02 4e 71 0c 40 00 01 63 02 4e 71
|   00000020  0c 40 00 01 62 02 4e 71 0c 40 00 01 63 02 4e 71
|   00000030  0c 40 00 01 67 02 4e 71 0c 40 00 01 66 02 4e 71
|   00000040  0c 40 00 01 69 02 4e 71 0c 40 00 01 68 02 4e 71
|   00000050  0c 40 00 01 6a 02 4e 71 0c 40 00 01 6b 02 4e 71
|   00000060  0c 40 00 01 6e 02 4e 71 0c 40 00 01 6f 02 4e 71
|   00000070  0c 40 00 01 6c 02 4e 71 0c 40 00 01 6d 02 4e 71

### which operand pairs are exchanged
# Two registers stay (CMP.W D0,D1 = b240, so d1 - d0); a register on the
# left with memory on the right is exchanged (CMP.W (A0),D0 = b050, hi
# mirrored to cs, negated to cc); memory on the left with a register on
# the right stays (b050 again, hi negated to ls); an address register
# counts as a register (CMP.W (A0),A1 as CMPA.W = b2d0).
file a.s
|  if d0 <eq> d1 then
|   nop
|  endi
|  if d0 <hi> (a0) then
|   nop
|  endi
|  if (a0) <hi> d0 then
|   nop
|  endi
|  if a1 <eq> (a0) then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b2 40 66 02 4e 71 b0 50 64 02 4e 71 b0 50 63 02
|   00000010  4e 71 b2 d0 66 02 4e 71

### AND: the first condition that fails leaves
# «if.l d0 <lt> d1 and d2 <gt> d3 then.s»: CMP.L D0,D1 (b280), bge.s over
# the rest (6c 06), CMP.W D2,D3 without a size of its own (b642), ble.s
# over the body (6f 02).
file a.s
|  if.l d0 <lt> d1 and d2 <gt> d3 then.s
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b2 80 6c 06 b6 42 6f 02 4e 71

### OR: the first condition that holds enters the body
# The first branch is not negated and goes to a label before the body:
# cmp d0,d1 (b240), beq from 4 to 8 (+4); the second comparison takes the
# size after "or." (CMP.L D2,D3 = b682) and, ne negated, beq over the
# body (+2).
file a.s
|  if d0 <eq> d1 or.l d2 <ne> d3 then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b2 40 67 04 b6 82 67 02 4e 71

### the joining words are whole words, in either case
# #FOOAND and #BAROR end in the letters of the words but are names; AND
# written in upper case joins.
file a.s
| FOOAND EQU 1
| BAROR EQU 2
|  if d0 <eq> #FOOAND AND d1 <eq> #BAROR then
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 01 66 08 0c 41 00 02 66 02 4e 71

### compare sizes and branch sizes
# if.b: CMP.B D0,D1 = b200; if.w: b240; if.l: b280. then.s: byte
# branch; then.w: 6600 and a word (from 4 to 8: 0004); then.l on the
# 68020: 66ff and a long (from 4 to 10: 00000006). Upper case works too.
file a.s
|  if.b d0 <eq> d1 then.s
|   nop
|  endi
|  IF.W D0 <EQ> D1 THEN.W
|   nop
|  ENDI
|  if.l d0 <eq> d1 then.l
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  b2 00 66 02 4e 71 b2 40 66 00 00 04 4e 71 b2 80
|   00000010  66 ff 00 00 00 06 4e 71

### an unsized branch grows to a word when the body is long
# bne at 0 over 200 bytes: the target is 204, counted from 2: 00ca.
file a.s
|  if <eq> then
|   dcb.b 200,0
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  66 00 00 ca 00 00 00 00 00 00 00 00 00 00 00 00

### else: a branch from the end of the first part to the end
# bne +4 to the else part, nop, bra +2 over it, rts. else.s is the same
# branch in its byte form; else.l on the 68020 is bra.l (60ff, from 6 to
# 12: 00000006; the bne then jumps 8).
file a.s
|  if <eq> then
|   nop
|  else
|   rts
|  endi
|  if <eq> then
|   nop
|  else.s
|   rts
|  endi
|  if <eq> then
|   nop
|  else.l
|   rts
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  66 04 4e 71 60 02 4e 75 66 04 4e 71 60 02 4e 75
|   00000010  66 08 4e 71 60 ff 00 00 00 06 4e 75

### nested ifs and an else inside an else
# Outer bne at 0 to 12 (+10), inner beq at 2 to 8 (+4), nop, inner bra
# over the rts (+2), rts, outer bra over the last nop (+2), nop.
file a.s
|  if <eq> then
|   if <ne> then
|    nop
|   else
|    rts
|   endi
|  else
|   nop
|  endi
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  66 0a 67 04 4e 71 60 02 4e 75 60 02 4e 71

### a comment after the statement; * inside an operand is an operator
file a.s
|  if d0 <eq> #2*3 then * six
|   nop
|  endi the end of it
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 06 66 02 4e 71

### dollar labels stay known across a structure
# The generated labels are not source labels, so 1$ still names the
# second nop after the structure (bra.s from 8 back to 2: f8), and TOP the
# first (from 10 back to 0: f4).
file a.s
| TOP nop
| 1$: nop
|  if <eq> then
|   nop
|  endi
|  bra.s 1$
|  bra.s TOP
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 4e 71 66 02 4e 71 60 f8 60 f4

### without THEN it is conditional assembly
file a.s
| ZERO EQU 0
|  if 1
|  dc.w 1
|  else
|  dc.w 2
|  endc
|  if ZERO
|  dc.w 3
|  else
|  dc.w 4
|  endc
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 01 00 04

### a structured if inside skipped lines is passed over
file a.s
|  ifne 0
|  if d0 <eq> d1 then
|  dc.w 3
|  endi
|  endc
|  dc.w 5
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 05

### outside MRI mode, .if with THEN is structured and .else follows it
# Unsized branches are the word forms here: bne.w from 6 to 14 (0008),
# bra.w from 12 to 16 (0004). The .else of the inner conditional belongs
# to it, since the structured if has had its else.
file a.s
| 	.if %d0 <eq> #5 then
| 	nop
| 	.else
| 	.if 0
| 	.word 1
| 	.else
| 	.word 2
| 	.endif
| 	.endi
| 	.if 1
| 	.word 3
| 	.else
| 	.word 4
| 	.endif
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  0c 40 00 05 66 00 00 08 4e 71 60 00 00 04 00 02
|   00000010  00 03

### a name ending in "then" is an ordinary conditional
file a.s
| flag_then = 1
| 	.if flag_then
| 	.word 1
| 	.endif
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 01
