# The MRI target directives CHIP, FOPT, OPT, SAVE and RESTORE.
#
# Bytes from the 68000 family and 68881 manuals: MOVE.L #imm,D0 203c and
# the long; MOVEQ #1,D0 7001; MOVE.L (d16,A0),D0 2028; MOVE.L with the
# full extension format 2030 (mode 110) and the extension word (bit 8 full
# format; bits 5-4 base displacement size: 10 word, 11 long; bit 6 index
# suppressed; index register in bits 15-12, bit 11 long index); MOVE.L
# (d16,PC),D0 203a; FMOVE.X FP0,FP1 f?00 0080 with the coprocessor id in
# bits 11-9 of the first word; TRAP #n 4e4n.

### opt switches quick forms, short references, rel32 and abspcadd
# nofrs,-quick: move.l #1,d0 keeps its long form; quick: moveq. frs: an
# unknown displacement takes 16 bits; f then frl: 32 bits again. rel32:
# the unknown base displacement of an index operand is long (1930), without
# it a word (1920). noabspcadd: 4(pc) is an ordinary pc displacement. The
# options without effect are accepted, negated too, one blank may precede
# an item, and p= selects the processor (68000 with the 68881 here).
file a.s
|  opt nofrs,-quick
|  move.l #1,d0
|  opt quick
|  move.l #1,d0
|  opt frs
|  move.l ext(a0),d0
|  opt f,frl
|  move.l ext(a0),d0
|  opt rel32
|  move.l (ext,a0,d1.l),d0
|  opt norel32
|  move.l (ext,a0,d1.l),d0
|  opt noabspcadd
|  move.l 4(pc),d0
|  opt next,op=xyz, b,nob,-cex,NOPCS,old,r,x,nest=20
|  opt p=68000/68881
|  fmove.x fp0,fp1
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 3c 00 00 00 01 70 01 20 28 00 00 20 30 01 70
|   00000010  00 00 00 00 20 30 19 30 00 00 00 00 20 30 19 20
|   00000020  00 00 20 3a 00 04 f2 00 00 80

### opt w switches warnings, opt case the letter case of names
# TRAP #16 is out of range (0 is used) and warns except while "now" is in
# force. With nocase, names are compared in upper case: foo is FOO.
file a.s
|  trap #16
|  opt now
|  trap #16
|  opt w
|  trap #16
|  opt nocase
| FOO EQU 5
|  dc.w foo
$ ozm -M -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: expression out of range: defaulting to 0
| a.s:5: Warning: expression out of range: defaulting to 0
$ ozdump -t -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 40 4e 40 4e 40 00 05
stdout contains
| relocations: none

### an instruction without operands takes the selected processor's variant
# pflusha: f518 on the 68040 and 68060 (their own MMU), f000 2400 for the
# 68851 and the 68030 (and the 68020, which has the 68851 by default); the
# rest of the line is a comment. Without an MMU: the processor message.
file a.s
|  pflusha
|  pflusha the rest is a comment
$ ozm -M -m68020 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 00 24 00 f0 00 24 00
$ ozm -M -m68030 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 00 24 00 f0 00 24 00
$ ozm -M -m68851 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 00 24 00 f0 00 24 00
$ ozm -M -m68040 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f5 18 f5 18
$ ozm -M -m68060 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f5 18 f5 18
$ ozm -M -m68000 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs mmu (68030 or 68851) -- statement `pflusha' ignored
| a.s:2: Error: invalid instruction for this architecture; needs mmu (68030 or 68851) -- statement `pflusha the' ignored
absent a.o
$ ozm -M -mcpu32 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs mmu (68030 or 68851) -- statement `pflusha' ignored
| a.s:2: Error: invalid instruction for this architecture; needs mmu (68030 or 68851) -- statement `pflusha the' ignored
absent a.o

### opt nocase folds the user's names only
# The file symbol and the section symbols keep the names a reader looks for.
file a.s
|  opt nocase
| start nop
|  section data
| value dc.w 1
$ ozm -M -o a.o a.s
$ ozdump -t -y a.o
stdout
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: START, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0
|   [3] name: VALUE, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [4] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 2, relocations: 0, line numbers: 0
|   [6] name: .data, value: 0x00000002, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 2, relocations: 0, line numbers: 0
|   [8] name: .bss, value: 0x00000004, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [9] aux section length: 0, relocations: 0, line numbers: 0

### opt d keeps local symbols
file a.s
|  opt d
| .Lfoo nop
$ ozm -M -o a.o a.s
$ ozdump -t -y a.o
stdout contains glob
| *] name: .Lfoo, *

### opt s and t in a listing
# nos turns the listing off from its own line, s on again; t adds the
# symbol table (no labels here; the undefined list holds the file and
# section symbols).
file a.s
|  nop
|  opt nos
|  rts
|  opt s
|  nop
|  opt t
$ ozm -M -aln -o a.o a.s
stdout glob
|    1 0000 4E71 *	 nop
|    4 *	 opt s
|    5 0004 4E71 *	 nop
|    6 *	 opt t
| NO DEFINED SYMBOLS
|
| UNDEFINED SYMBOLS
| *
| *
| *
| *

### opt not takes the symbol table out of a listing
file a.s
|  nop
|  opt not
$ ozm -M -alns -o a.o a.s
stdout glob
|    1 0000 4E71 *	 nop
|    2 *	 opt not

### opt t without a listing prints nothing
file a.s
|  opt t
|  nop
$ ozm -M -o a.o a.s
exists a.o

### chip selects the processor, keeping or replacing the coprocessors
# 68000/68881: floating point is there (cop1: f200 0080); 68882 is the
# floating-point coprocessor too; processor names are matched in any
# case, and a comment may follow the name.
file a.s
|  chip 68000/68881 the first
|  fmove.x fp0,fp1
|  chip 68020/68882
|  fmove.x fp0,fp1
|  CHIP CPU32
|  tbls.w 4(a0),d1
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains glob
| section 1 contents (.text)
|   00000000  f2 00 00 80 f2 00 00 80 *

### chip messages and the instructions it leaves out
# 68000 has no bit fields; "/68881" drops the 68851 that a plain name
# keeps; 68020 has no CPU32 table lookup; opt p= selects like chip.
file a.s
|  chip 68000/68881
|  bfextu d0{#1:#8},d1
|  chip 68020/68881
|  pvalid val,(a0)
|  chip 68020
|  tbls.w 4(a0),d1
|  chip 68999
|  opt p=68000
|  bfextu d0{#1:#8},d1
|  opt p=foo
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: invalid instruction for this architecture; needs 68020 or higher -- statement `bfextu d0{#1:#8},d1' ignored
| a.s:4: Error: invalid instruction for this architecture; needs 68851 -- statement `pvalid val,(a0)' ignored
| a.s:6: Error: invalid instruction for this architecture; needs cpu32 or 68330 or 68331 or 68332 or 68333 or 68340 or 68360 -- statement `tbls.w 4(a0),d1' ignored
| a.s:7: Error: 68999: unrecognized processor name
| a.s:9: Error: invalid instruction for this architecture; needs 68020 or higher -- statement `bfextu d0{#1:#8},d1' ignored
| a.s:10: Error: foo: unrecognized processor name

### chip without a coprocessor list keeps the coprocessors
# A plain 68000 keeps the default 68881 and 68851 (pvalid val,(a0): f010
# 2800), and 68030/68851 has the MMU coprocessor.
file a.s
|  chip 68000
|  pvalid val,(a0)
|  fmove.x fp0,fp1
|  chip 68030/68851
|  pvalid val,(a0)
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 10 28 00 f2 00 00 80 f0 10 28 00

### fopt sets the coprocessor id of floating-point instructions
file a.s
|  fmove.x fp0,fp1
|  fopt id=2
|  fmove.x fp0,fp1
|  FOPT ID=0
|  fmove.x fp0,fp1
|  fopt id=7
|  fmove.x fp0,fp1
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 00 00 80 f4 00 00 80 f0 00 00 80 fe 00 00 80

### messages of opt, fopt and restore
file a.s
|  opt foo
|  opt nofoo
|  opt nonest
|  opt nest
|  opt quick,bar,frs
|  fopt foo
|  fopt id=8
|  fopt id=-1
|  restore
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: option `foo' not recognized
| a.s:2: Error: option `foo' not recognized
| a.s:3: Error: bad format of OPT NEST=depth
| a.s:4: Error: bad format of OPT NEST=depth
| a.s:5: Error: option `bar' not recognized
| a.s:6: Error: unrecognized fopt option
| a.s:7: Error: bad coprocessor id
| a.s:8: Error: bad coprocessor id
| a.s:9: Error: restore without save

### save and restore form a stack
# The second save keeps quick off, frs on, warnings off and the 68020;
# after it everything is changed, and its restore brings those back:
# move.l #1,d0 in long form, ext(a0) in 16 bits, no warning, bit fields
# (BFEXTU D0{1:8},D1: e9c0 1048). The first restore brings back the
# state before the first save: moveq, 32-bit ext(a0), the warning.
file a.s
|  save
|  opt noquick,frs,now
|  save
|  opt quick,frl,w
|  chip 68000
|  restore
|  move.l #1,d0
|  move.l ext(a0),d0
|  trap #16
|  bfextu d0{#1:#8},d1
|  restore
|  move.l #1,d0
|  move.l ext(a0),d0
|  trap #16
$ ozm -M -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:14: Warning: expression out of range: defaulting to 0
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 3c 00 00 00 01 20 28 00 00 4e 40 e9 c0 10 48
|   00000010  70 01 20 30 01 70 00 00 00 00 4e 40

### OPT NEST sets how deeply macros may nest
# With NEST=2 three expansions may be open at once; the fourth is fatal.
file a.s
| M4 MACRO
|  DC.B 4
|  ENDM
| M3 MACRO
|  M4
|  ENDM
| M2 MACRO
|  M3
|  ENDM
| M1 MACRO
|  M2
|  ENDM
|  M1
|  OPT NEST=2
|  M1
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:15: Fatal error: macros nested too deeply
