# 680x0 instruction encodings: each statement with the words worked out by
# hand from the instruction formats of the programmer's reference manuals
# (68000 family, 68881/68882, 68851, CPU32). Default processor: 68020 with
# 68881 and 68851.

### move.w source in every mode, MIT syntax
file a.s
| 	move.w %d1,%d0
| 	move.w %a1,%d0
| 	move.w %a1@,%d0
| 	move.w %a1@+,%d0
| 	move.w %a1@-,%d0
| 	move.w %a1@(16),%d0
| 	move.w %a1@(8,%d2:w:2),%d0
| 	move.w 0x1234,%d0
| 	move.w 0x12345,%d0
| 	move.w #0x1234,%d0
| 	move.w %pc@(16),%d0
| 	move.w %pc@(6,%d2:w),%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  30 01 30 09 30 11 30 19 30 21 30 29 00 10 30 31
|   00000010  22 08 30 38 12 34 30 39 00 01 23 45 30 3c 12 34
|   00000020  30 3a 00 10 30 3b 20 06

### move.w source in every mode, Motorola syntax
file a.s
| 	move.w (%a1),%d0
| 	move.w (%a1)+,%d0
| 	move.w -(%a1),%d0
| 	move.w 16(%a1),%d0
| 	move.w (16,%a1),%d0
| 	move.w 8(%a1,%d2.w*2),%d0
| 	move.w (8,%a1,%d2.w*2),%d0
| 	move.w (16,%pc),%d0
| 	move.w 6(%pc,%d2.w),%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  30 11 30 19 30 21 30 29 00 10 30 29 00 10 30 31
|   00000010  22 08 30 31 22 08 30 3a 00 10 30 3b 20 06

### register names without prefix
file a.s
| 	move.l (8,a0,d1.w*4),d2
| 	lea (16,pc),a1
| 	movem.l d0-d3/a0,-(sp)
| 	move.l %d0,%d1
$ ozm --register-prefix-optional -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  24 30 14 08 43 fa 00 10 48 e7 f0 80 22 00

### move destinations
file a.s
| 	move.w %d0,(%a1)
| 	move.l %d0,-(%sp)
| 	move.b %d0,0x1234
| 	move.l %d1,16(%a2)
| 	move.w (%a0)+,(%a1)+
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  32 80 2f 00 11 c0 12 34 25 41 00 10 32 d8

### absolute word and long
file a.s
| 	move.l 100,%d0
| 	move.l 100:l,%d0
| 	move.l 100.w,%d0
| 	move.l -32768,%d0
| 	move.l 32768,%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 38 00 64 20 39 00 00 00 64 20 38 00 64 20 38
|   00000010  80 00 20 39 00 00 80 00

### brief extension words
file a.s
| 	move.l 8(%a0,%d1),%d2
| 	move.l 8(%a0,%d1.w),%d2
| 	move.l -1(%a3,%a4.l*8),%d2
| 	move.l (%a0,%d7.w*4),%d2
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  24 30 18 08 24 30 10 08 24 33 ce ff 24 30 74 00

### full extension words and memory indirect
file a.s
| 	move.l 1000(%a0,%d1),%d2
| 	move.l ([0,%a0],%d1),%d2
| 	move.l ([16,%a0,%d1.w*2],32),%d2
| 	move.l ([0x10000,%a1],%d2.l,0x20000),%d0
| 	move.l (%zpc,%d1),%d0
| 	move.l ([0x10,%za0],%zd0,0x20),%d0
| 	lea ([%pc]),%a0
| 	move.l (%d1),%d0
| 	move.l 100000(%a0),%d0
| 	move.l %a1@(16)@(32,%d2:l),%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  24 30 19 20 03 e8 24 30 19 15 24 30 13 22 00 10
|   00000010  00 20 20 31 29 37 00 01 00 00 00 02 00 00 20 3b
|   00000020  19 90 20 30 01 e2 00 10 00 20 41 fb 01 51 20 30
|   00000030  19 90 20 30 01 70 00 01 86 a0 20 31 29 26 00 10
|   00000040  00 20

### Motorola memory indirect without prefix
file a.s
| 	move.l ([4,a0],d1.l*8,12),d0
$ ozm --register-prefix-optional -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 30 1f 26 00 04 00 0c

### quick forms first
file a.s
| 	add.w #1,%d0
| 	addq.l #8,%a0
| 	move.l #5,%d0
| 	move.l #200,%d0
| 	add.l #9,%d0
| 	subq.w #1,(%a0)
| 	moveq #-128,%d7
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  52 40 50 88 70 05 20 3c 00 00 00 c8 06 80 00 00
|   00000010  00 09 53 50 7e 80

### immediates of each size
file a.s
| 	addi.b #0x12,(%a0)
| 	addi.w #0x1234,(%a0)
| 	addi.l #0x12345678,(%a0)
| 	andi #0x20,%ccr
| 	ori #0x700,%sr
| 	cmpi.w #-1,%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  06 10 00 12 06 50 12 34 06 90 12 34 56 78 02 3c
|   00000010  00 20 00 7c 07 00 0c 40 ff ff

### shifts, rotates and bit operations
file a.s
| 	asl.w #3,%d0
| 	ror.l %d1,%d2
| 	lsr.w (%a0)
| 	roxl.b #8,%d5
| 	btst #3,(%a0)
| 	bchg %d1,%d2
| 	bset #31,%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  e7 40 e2 ba e2 d0 e1 15 08 10 00 03 03 42 08 c0
|   00000010  00 1f

### integer odds and ends
file a.s
| 	exg %d0,%a1
| 	swap %d3
| 	ext.l %d0
| 	extb.l %d0
| 	link %a6,#-8
| 	unlk %a6
| 	trap #15
| 	stop #0x2700
| 	movep.w 4(%a0),%d1
| 	movep.l %d2,-6(%a3)
| 	cmpm.b (%a0)+,(%a1)+
| 	abcd -(%a0),-(%a1)
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  c1 89 48 43 48 c0 49 c0 4e 56 ff f8 4e 5e 4e 4f
|   00000010  4e 72 27 00 03 08 00 04 05 cb ff fa b3 08 c3 08

### register lists
file a.s
| 	movem.l %d0-%d3/%a0,-(%sp)
| 	movem.l (%sp)+,%d0-%d3/%a0
| 	movem.w (%a0),%d0/%a1
| 	movem.l %d0,-(%sp)
| 	movem.l %d7/%a6-%a7,(%a2)
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  48 e7 f0 80 4c df 01 0f 4c 90 02 01 48 e7 80 00
|   00000010  48 d2 c0 80

### 68020 integer instructions
file a.s
| 	bfins %d1,(%a0){%d2:%d3}
| 	bfextu 4(%a0){#3:#32},%d1
| 	bfset %d0{#4:#8}
| 	cas2.l %d1:%d2,%d3:%d4,(%a0):(%a1)
| 	cas2.w %d0:%d1,%d2:%d3,(%d4):(%a5)
| 	cas.b %d1,%d2,(%a0)
| 	chk2.w (%a0),%d1
| 	cmp2.l (%a0),%a1
| 	pack %d1,%d2,#5
| 	unpk -(%a0),-(%a1),#2
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  ef d0 18 a3 e9 e8 10 c0 00 04 ee c0 01 08 0e fc
|   00000010  80 c1 91 02 0c fc 40 80 d0 c1 0a d0 00 81 02 d0
|   00000020  18 00 04 d0 90 00 85 41 00 05 83 88 00 02

### multiply and divide long
file a.s
| 	muls.l (%a0),%d1:%d2
| 	mulu.l %d0,%d1
| 	divu.l #3,%d1
| 	divs.l %d0,%d1:%d2
| 	divsl.l %d0,%d1:%d2
| 	divul.l %d3,%d4:%d5
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  4c 10 2c 01 4c 00 10 00 4c 7c 10 01 00 00 00 03
|   00000010  4c 40 2c 01 4c 40 28 01 4c 43 50 04

### control registers, moves, traps
file a.s
| 	movec %vbr,%a1
| 	movec %d0,%cacr
| 	movec %sfc,%d1
| 	moves.l %d0,(%a0)
| 	moves.b (%a1),%a2
| 	trapeq.w #5
| 	trapcc
| 	trapne.l #1
| 	link.l %a6,#-100000
| 	bkpt #3
| 	rtd #8
| 	callm #3,(%a0)
| 	rtm %d2
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 7a 98 01 4e 7b 00 02 4e 7a 10 00 0e 90 08 00
|   00000010  0e 11 a0 00 57 fa 00 05 54 fc 56 fb 00 00 00 01
|   00000020  48 0e ff fe 79 60 48 4b 4e 74 00 08 06 d0 00 03
|   00000030  06 c2

### 68010 control registers
file a.s
| 	movec %vbr,%d0
| 	movec %a7,%usp
| 	move.w %ccr,%d0
| 	rtd #4
$ ozm -m68010 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 7a 08 01 4e 7b f8 00 42 c0 4e 74 00 04

### floating-point register and memory forms
file a.s
| 	fmove.x %fp0,%fp1
| 	fadd.l %d0,%fp1
| 	fsub.w (%a0),%fp2
| 	fmul.b %d3,%fp3
| 	fdiv.s (%a1)+,%fp4
| 	fcmp.d -(%a2),%fp5
| 	fsqrt.x %fp6
| 	fabs.x %fp1,%fp2
| 	fsincos.x %fp0,%fp1:%fp2
| 	ftst.x %fp3
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 00 00 80 f2 00 40 a2 f2 10 51 28 f2 03 59 a3
|   00000010  f2 19 46 20 f2 22 56 b8 f2 00 1b 04 f2 00 05 18
|   00000020  f2 00 01 31 f2 00 0c 3a

### floating-point to memory
file a.s
| 	fmove.l %fp0,(%a0)
| 	fmove.d %fp2,-(%a0)
| 	fmove.x %fp1,(%a0)
| 	fmove.p %fp0,(%a0){#5}
| 	fmove.p %fp1,(%a0){%d2}
| 	fmove.b %fp7,%d0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 10 60 00 f2 20 75 00 f2 10 68 80 f2 10 6c 05
|   00000010  f2 10 7c a0 f2 00 7b 80

### floating-point immediates
file a.s
| 	fmove.s #1,%fp0
| 	fmove.d #1.5,%fp0
| 	fmove.x #1.5,%fp0
| 	fmove.s #1.0,%fp1
| 	fadd.l #5,%fp0
| 	fmove.x #0x123456789,%fp0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 3c 44 00 00 00 00 01 f2 3c 54 00 3f f8 00 00
|   00000010  00 00 00 00 f2 3c 48 00 3f ff 00 00 c0 00 00 00
|   00000020  00 00 00 00 f2 3c 44 80 3f 80 00 00 f2 3c 40 22
|   00000030  00 00 00 05 f2 3c 48 00 00 00 00 00 00 00 00 01
|   00000040  23 45 67 89

### floating-point control registers and lists
file a.s
| 	fmove.l %fpcr,%d0
| 	fmove.l (%a0),%fpsr
| 	fmovem.l %fpcr/%fpsr,(%a0)
| 	fmovem.x %fp0-%fp3,-(%sp)
| 	fmovem.x (%sp)+,%fp0-%fp3
| 	fmovem.x %fp2/%fp7,(%a0)
| 	fmovem.x %d1,-(%a0)
| 	fmovecr #0x32,%fp0
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 00 b0 00 f2 10 88 00 f2 10 b8 00 f2 27 e0 0f
|   00000010  f2 1f d0 f0 f2 10 f0 21 f2 20 e8 10 f2 00 5c 32

### floating-point conditions
file a.s
| 	fseq %d0
| 	fsne (%a1)
| 	ftrapne.w #3
| 	ftrapeq
| 	fnop
| 	fsave (%a0)
| 	frestore (%a0)+
$ ozm -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 40 00 01 f2 51 00 0e f2 7a 00 0e 00 03 f2 7c
|   00000010  00 01 f2 80 00 00 f3 10 f3 58

### 68040 and 68060 instructions
file a.s
| 	move16 (%a0)+,(%a1)+
| 	move16 (%a3),0x2000
| 	cinvl %dc,(%a1)
| 	cpusha %bc
| 	pflush (%a0)
| 	pflushn (%a0)
| 	pflusha
| 	ptestr (%a0)
| 	movec %urp,%d0
| 	fsadd.x %fp0,%fp1
| 	fdmove.l %d0,%fp2
$ ozm -m68040 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f6 20 90 00 f6 13 00 00 20 00 f4 49 f4 f8 f5 08
|   00000010  f5 00 f5 18 f5 68 4e 7a 08 06 f2 00 00 e2 f2 00
|   00000020  41 44

### 68060 instructions
file a.s
| 	plpar (%a0)
| 	plpaw (%a1)
| 	lpstop #0x2000
| 	movec %pcr,%d1
$ ozm -m68060 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f5 c8 f5 89 f8 00 01 c0 20 00 4e 7a 18 08

### memory-management unit
file a.s
| 	pmove %tc,(%a0)
| 	pmove (%a0),%tc
| 	pmove %crp,(%a1)
| 	ptestr #1,(%a0),#3
| 	ptestw %sfc,(%a0),#7,%a2
| 	pflush #1,#2
| 	pflusha
| 	pmove %psr,%d0
$ ozm -m68030 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 10 42 00 f0 10 40 00 f0 11 4e 00 f0 10 8e 11
|   00000010  f0 10 9d 40 f0 00 30 51 f0 00 24 00 f0 00 62 00

### 68851 only
file a.s
| 	pvalid %val,(%a0)
| 	pflushr (%a0)
| 	psbs %d0
| 	ptrapbs.w #1
| 	psave (%a0)
| 	prestore (%a0)
$ ozm -m68020 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  f0 10 28 00 f0 10 a0 00 f0 40 00 00 f0 7a 00 00
|   00000010  00 01 f1 10 f1 50

### CPU32
file a.s
| 	bgnd
| 	lpstop #0x2700
$ ozm -mcpu32 -o a.o a.s
$ ozdump -s -r a.o
stdout contains
| section 1 contents (.text)
|   00000000  4a fa f8 00 01 c0 27 00

### CPU32 table lookup and interpolate
# Second word: 0, Dx (14-12), S signed (11), R no rounding (10), 0, 1 for
# a table in memory (8), size (7-6: 00 byte, 01 word, 10 long), then 000
# and Dyn for the register form; the first word is f800 with the effective
# address, or f800 with Dym.
file a.s
| 	tbls.w	4(%a0),%d1
| 	tblunl	%d2:%d3,%d4
| 	tblsnb	2(%a1),%d0
$ ozm -mcpu32 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f8 28 19 40 00 04 f8 02 44 83 f8 29 0d 00 00 02

### CPU32 table lookups: words of the manual's own examples
file a.s
| 	tbls.b	%d2:%d3,%d4
| 	tblsn.b	%d2:%d3,%d4
| 	tblu.b	1234(%a1),%d1
| 	tblu.l	(1000,%a6,%d3.l*8),%d1
$ ozm -mcpu32 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f8 02 48 03 f8 02 4c 03 f8 29 11 00 04 d2 f8 36
|   00000010  11 80 3f 20 03 e8

### CPU32 table lookups: all twelve mnemonics in both forms
# Bytes from the field layout above: S is set for tbls and tblsn, R for
# tblsn and tblun, the memory bit for the 6(%a2) forms.
file a.s
| 	tbls.b	6(%a2),%d1
| 	tbls.b	%d0:%d3,%d1
| 	tbls.w	6(%a2),%d2
| 	tbls.w	%d1:%d4,%d2
| 	tbls.l	6(%a2),%d3
| 	tbls.l	%d2:%d5,%d3
| 	tblsn.b	6(%a2),%d4
| 	tblsn.b	%d3:%d6,%d4
| 	tblsn.w	6(%a2),%d5
| 	tblsn.w	%d4:%d7,%d5
| 	tblsn.l	6(%a2),%d6
| 	tblsn.l	%d5:%d0,%d6
| 	tblu.b	6(%a2),%d7
| 	tblu.b	%d6:%d1,%d7
| 	tblu.w	6(%a2),%d1
| 	tblu.w	%d7:%d2,%d1
| 	tblu.l	6(%a2),%d2
| 	tblu.l	%d0:%d3,%d2
| 	tblun.b	6(%a2),%d3
| 	tblun.b	%d1:%d4,%d3
| 	tblun.w	6(%a2),%d4
| 	tblun.w	%d2:%d5,%d4
| 	tblun.l	6(%a2),%d5
| 	tblun.l	%d3:%d6,%d5
$ ozm -mcpu32 -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f8 2a 19 00 00 06 f8 00 18 03 f8 2a 29 40 00 06
|   00000010  f8 01 28 44 f8 2a 39 80 00 06 f8 02 38 85 f8 2a
|   00000020  4d 00 00 06 f8 03 4c 06 f8 2a 5d 40 00 06 f8 04
|   00000030  5c 47 f8 2a 6d 80 00 06 f8 05 6c 80 f8 2a 71 00
|   00000040  00 06 f8 06 70 01 f8 2a 11 40 00 06 f8 07 10 42
|   00000050  f8 2a 21 80 00 06 f8 00 20 83 f8 2a 35 00 00 06
|   00000060  f8 01 34 04 f8 2a 45 40 00 06 f8 02 44 45 f8 2a
|   00000070  55 80 00 06 f8 03 54 86
