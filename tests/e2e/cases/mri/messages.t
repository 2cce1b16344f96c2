# Messages of the MRI structured-control statements. A failed statement is
# reported on its line and the rest of its line is ignored; a structure
# whose condition fails stays open, so its end statement still matches.

### structure statements without their structure
# Line 10: the if already has its else. Line 13: the innermost structure
# is the while, not an if; lines 14 and 15 likewise. Lines 18 and 19: an
# if is not a loop. Line 24: a plain else with no structured if open is
# the conditional-assembly else.
file a.s
|  else.s
|  endi
|  endw
|  endf
|  until d0 <eq> d1
|  break
|  next.s
|  if <eq> then
|  else
|  else.l
|  endi
|  while <eq> do
|  endi
|  until <eq>
|  endf
|  endw
|  if <eq> then
|  break
|  next
|  endi
|  repeat
|  endw
|  until <eq>
|  else
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: else without matching if
| a.s:2: Error: endi without matching if
| a.s:3: Error: endw without while
| a.s:4: Error: endf without for
| a.s:5: Error: until without repeat
| a.s:6: Error: break outside of structured loop
| a.s:7: Error: next outside of structured loop
| a.s:10: Error: else without matching if
| a.s:13: Error: endi without matching if
| a.s:14: Error: until without repeat
| a.s:15: Error: endf without for
| a.s:18: Error: break outside of structured loop
| a.s:19: Error: next outside of structured loop
| a.s:22: Error: endw without while
| a.s:24: Error: .else without matching .if - ignored
absent a.o

### malformed conditions and loop headers
# Line 6: a "<" that does not open a two-letter code. Line 8: two
# conditions without AND or OR. Line 10: three conditions. Line 16: the
# generated compare reports its own error. Line 19: "undo" is not the word
# DO. Line 23: BY without DO.
file a.s
|  if.w x
|  if d0 eq d1 then
|  endi
|  if <c then
|  endi
|  if d0 <e d1 then
|  endi
|  if <cs> <eq> then
|  endi
|  if <cs> and <eq> and <ne> then
|  endi
|  if <cs> and then
|  endi
|  if then
|  endi
|  if (a0) <eq> (a1) then
|  endi
|  while d0 <eq> d1
|  while d0 <eq> d1 undo
|  for d0 #1 to #2 do
|  for d0 = #1 #2 do
|  for d0 = #1 to #2
|  for d0 = #1 to #2 by #1
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: missing then
| a.s:2: Error: missing condition code in structured control directive
| a.s:4: Error: syntax error in structured control directive
| a.s:6: Error: syntax error in structured control directive
| a.s:8: Error: syntax error in structured control directive
| a.s:10: Error: syntax error in structured control directive
| a.s:12: Error: missing condition code in structured control directive
| a.s:14: Error: missing condition code in structured control directive
| a.s:16: Error: operands mismatch -- statement `cmp (a0),(a1)' ignored
| a.s:18: Error: missing do
| a.s:19: Error: missing do
| a.s:20: Error: missing =
| a.s:21: Error: missing to or downto
| a.s:22: Error: missing do
| a.s:23: Error: missing do
absent a.o

### outside MRI mode the rest of a structured statement must be empty
file a.s
| 	.repeat junk
| 	.until <eq>
| 	.if <eq> then
| 	.endi more
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `j'.
| a.s:4: Error: Rest of line ignored. First ignored character is `m'.
absent a.o

### a macro line cut short by a NUL byte, its call at the end of the file without a newline
file m.s noeol escaped
| TEN\tMACRO
| \tdc\x00\\(
| ENDM
| \tTEN\t
$ ozm -M -o m.o m.s
status 1
stderr contains
| m.s:4: Error: missplaced )
| m.s:4: Error: Rest of line ignored. First ignored character valued 0x0.
absent m.o
