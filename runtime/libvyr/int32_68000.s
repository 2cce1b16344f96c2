| 32-bit multiply, divide and remainder for the 68000 and 68010, whose
| mulu/divu only take 16-bit operands. Arguments on the stack as the
| compiler passes them, result in %d0; %d0, %d1, %a0 and %a1 are scratch.
| Division by zero traps like the processor's own divide.

	.text
	.even

| a * b = (ahi * blo + alo * bhi) << 16 + alo * blo (mod 2^32)
	.globl	__mulsi3
__mulsi3:
	move.w	4(%sp),%d0
	mulu.w	10(%sp),%d0
	move.w	8(%sp),%d1
	mulu.w	6(%sp),%d1
	add.w	%d1,%d0
	swap	%d0
	clr.w	%d0
	move.w	6(%sp),%d1
	mulu.w	10(%sp),%d1
	add.l	%d1,%d0
	rts

| Unsigned quotient and remainder: %d0 / %d1 -> quotient in %d0, remainder
| in %d1; other registers kept.
udivmod:
	move.l	%d2,%a0
	cmp.l	#0xffff,%d1
	bhi.s	.Lwide
| Divisor of 16 bits: two divu steps, high half first; the first remainder
| is below the divisor, so the second step cannot overflow.
	moveq	#0,%d2
	swap	%d0
	move.w	%d0,%d2
	divu.w	%d1,%d2
	move.w	%d2,%d0
	swap	%d0
	move.w	%d0,%d2
	divu.w	%d1,%d2
	move.w	%d2,%d0
	clr.w	%d2
	swap	%d2
	move.l	%d2,%d1
	move.l	%a0,%d2
	rts
| Divisor above 16 bits: the quotient has at most 16 bits and the high half
| of the dividend is below the divisor, so 16 shift-and-subtract steps
| starting from it give the quotient. A carry out of the doubled remainder
| means it passed the divisor.
.Lwide:
	move.l	%d3,%a1
	move.l	%d0,%d2
	clr.w	%d2
	swap	%d2
	swap	%d0
	clr.w	%d0
	moveq	#15,%d3
.Lstep:
	add.l	%d0,%d0
	addx.l	%d2,%d2
	bcs.s	.Lsub
	cmp.l	%d1,%d2
	bcs.s	.Lnext
.Lsub:
	sub.l	%d1,%d2
	addq.l	#1,%d0
.Lnext:
	dbra	%d3,.Lstep
	move.l	%d2,%d1
	move.l	%a1,%d3
	move.l	%a0,%d2
	rts

	.globl	__udivsi3
__udivsi3:
	move.l	4(%sp),%d0
	move.l	8(%sp),%d1
	jbsr	udivmod
	rts

	.globl	__umodsi3
__umodsi3:
	move.l	4(%sp),%d0
	move.l	8(%sp),%d1
	jbsr	udivmod
	move.l	%d1,%d0
	rts

| Signed forms divide the magnitudes; the quotient is negative when the
| signs differ, the remainder takes the dividend's sign.
	.globl	__divsi3
__divsi3:
	move.l	4(%sp),%d0
	bpl.s	1f
	neg.l	%d0
1:	move.l	8(%sp),%d1
	bpl.s	2f
	neg.l	%d1
2:	jbsr	udivmod
	tst.b	4(%sp)
	bpl.s	3f
	neg.l	%d0
3:	tst.b	8(%sp)
	bpl.s	4f
	neg.l	%d0
4:	rts

	.globl	__modsi3
__modsi3:
	move.l	4(%sp),%d0
	bpl.s	1f
	neg.l	%d0
1:	move.l	8(%sp),%d1
	bpl.s	2f
	neg.l	%d1
2:	jbsr	udivmod
	move.l	%d1,%d0
	tst.l	4(%sp)
	bpl.s	3f
	neg.l	%d0
3:	rts
