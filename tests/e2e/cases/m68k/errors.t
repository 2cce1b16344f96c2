# Messages of the instruction assembler: statement errors, processor
# messages, errors while encoding and the range warnings.

### statement errors
file a.s
| 	xyz %d0
| 	move.l %d0
| 	addq.l #9,%d0
| 	moveq #-129,%d0
| 	move.l %d0,%d1,%d2,%d3,%d4,%d5,%d6,%d7
| 	move.l (%a0,%d1
| 	move.l 8(%a0,%d1*3),%d2
| 	move.l 4(%a0,%d0.x),%d1
| 	move.b #300,%d0
| 	addi.w #foo+70000,%d0
| 	move.l 0x10:b,%d0
| 	fmove.s #foo,%fp0
| 	fmovem #1,%fpcr
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Unknown operator -- statement `xyz %d0' ignored
| a.s:2: Error: operands mismatch -- statement `move.l %d0' ignored
| a.s:3: Error: operands mismatch -- statement `addq.l #9,%d0' ignored
| a.s:4: Error: operands mismatch -- statement `moveq #-129,%d0' ignored
| a.s:5: Error: operands mismatch -- statement `move.l %d0,%d1,%d2,%d3,%d4,%d5,%d6,%d7' ignored
| a.s:6: Error: Missing ) -- statement `move.l (%a0,%d1' ignored
| a.s:7: Error: illegal scale factor -- statement `move.l 8(%a0,%d1*3),%d2' ignored
| a.s:8: Error: illegal index size -- statement `move.l 4(%a0,%d0.x),%d1' ignored
| a.s:9: Error: operand out of range -- statement `move.b #300,%d0' ignored
| a.s:10: Error: out of range -- statement `addi.w #foo+70000,%d0' ignored
| a.s:11: Error: absolute address cannot be byte-sized -- statement `move.l 0x10:b,%d0' ignored
| a.s:12: Error: floating-point immediate must be a number -- statement `fmove.s #foo,%fp0' ignored
| a.s:13: Error: immediate operand needs a size suffix here -- statement `fmovem #1,%fpcr' ignored
absent a.o

### processor errors on the 68000
file a.s
| 	bfextu %d0{#1:#8},%d1
| 	pflusha
| 	extb.l %d0
| 	movec %vbr,%d0
| 	fadd.x %fp0,%fp1
| 	link %a6,#40000
| 	move.l 1000(%a0,%d1),%d2
| 	move.l 8(%a0,%d1*2),%d2
| 	move.l ([4,%a0]),%d0
| 	move.l 100000(%a0),%d0
| 	lea foo:l(%pc),%a0
$ ozm -m68000 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs 68020 or higher -- statement `bfextu %d0{#1:#8},%d1' ignored
| a.s:2: Error: invalid instruction for this architecture; needs mmu (68030 or 68851) -- statement `pflusha' ignored
| a.s:3: Error: invalid instruction for this architecture; needs 68020 or 68030 or 68040 or 68060 or cpu32 or 68k or 68ec020 or 68ec030 or 68ec040 or 68330 or 68331 or 68332 or 68333 or 68340 or 68360 -- statement `
| a.s:4: Error: invalid instruction for this architecture; needs 68010 or higher -- statement `movec %vbr,%d0' ignored
| a.s:5: Error: invalid instruction for this architecture; needs fpu (68040, 68060 or 68881/68882) -- statement `fadd.x %fp0,%fp1' ignored
| a.s:6: Error: invalid instruction for this architecture; needs 68020 or 68030 or 68040 or 68060 or cpu32 or 68k or 68ec020 or 68ec030 or 68ec040 or 68330 or 68331 or 68332 or 68333 or 68340 or 68360 -- statement `
| a.s:7: Error: invalid operand mode for this architecture; needs 68020 or higher -- statement `move.l 1000(%a0,%d1),%d2' ignored
| a.s:8: Error: scale factor invalid on this architecture; needs 68020 or higher -- statement `move.l 8(%a0,%d1*2),%d2' ignored
| a.s:9: Error: invalid operand mode for this architecture; needs 68020 or higher -- statement `move.l ([4,%a0]),%d0' ignored
| a.s:10: Error: invalid operand mode for this architecture; needs 68020 or higher -- statement `move.l 100000(%a0),%d0' ignored
| a.s:11: Error: invalid operand mode for this architecture; needs 68020 or higher -- statement `lea foo:l(%pc),%a0' ignored
absent a.o

### 68040 mmu instructions are not the 68030 ones
file a.s
| 	pflushn (%a0)
| 	move16 (%a0)+,(%a1)+
$ ozm -m68030 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs 68040 or 68060 or 68ec040 -- statement `pflushn (%a0)' ignored
| a.s:2: Error: invalid instruction for this architecture; needs 68040 or 68060 or 68ec040 -- statement `move16 (%a0)+,(%a1)+' ignored
absent a.o

### no floating point with -mno-68881
file a.s
| 	fmove.x %fp0,%fp1
$ ozm -mno-68881 -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: invalid instruction for this architecture; needs fpu (68040, 68060 or 68881/68882) -- statement `fmove.x %fp0,%fp1' ignored
absent a.o

### register list errors
file a.s
| 	movem.l %fp0,-(%sp)
| 	fmovem.x %d0-%d1,(%a0)
| 	fmovem.x %d0/%d1,-(%a0)
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Floating point register in register list
| a.s:2: Error: Wrong register in floating-point reglist
| a.s:3: Error: wrong register in floating-point reglist
absent a.o

### range warnings
file a.s
| 	trap #16
| 	trap #foo
| 	movep.w 40000(%a0),%d1
| 	move.w 70000:w,%d0
| 	move.l 4.w(%a0,%d1),%d2
| 	move.l 300:b(%a0,%d1),%d2
$ ozm -m68000 -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: expression out of range: defaulting to 0
| a.s:2: Warning: Can't deal with expression; defaulting to 0
| a.s:3: Warning: Expression out of range, using 0
| a.s:4: Warning: expression doesn't fit in WORD
| a.s:5: Warning: Forcing byte displacement
| a.s:6: Warning: expression doesn't fit in BYTE
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 40 4e 40 03 08 00 00 30 38 11 70 24 30 18 04
|   00000010  24 30 18 2c

### range warnings and what is assembled
file a.s
| 	trap #16
| 	trap #foo
| 	movep.w 40000(%a0),%d1
| 	move.w 70000:w,%d0
| 	move.l 300:b(%a0,%d1),%d2
| 	fmove.s #0x123456789,%fp0
| 	move.l ([4:b,%a0]),%d0
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: expression out of range: defaulting to 0
| a.s:2: Warning: Can't deal with expression; defaulting to 0
| a.s:3: Warning: Expression out of range, using 0
| a.s:4: Warning: expression doesn't fit in WORD
| a.s:5: Warning: expression doesn't fit in BYTE
| a.s:6: Warning: Bignum too big for f format; truncated
| a.s:7: Warning: :b not permitted; defaulting to :w
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 40 4e 40 03 08 00 00 30 38 11 70 24 30 18 2c
|   00000010  f2 3c 44 00 23 45 67 89 20 30 01 61 00 04
