| IEEE single and double add, subtract, multiply and divide on the 68881/
| 68882 coprocessor. The rounding precision is set to the format of the
| operation (and restored afterwards), so the coprocessor rounds the
| significand once, to nearest even, exactly as IEEE arithmetic does;
| overflow then still happens on the store to the format. Only results in
| the subnormal range would be rounded a second time on that store, so a
| result whose exponent field is 0 or 1 (zero, subnormal, or the smallest
| normal binade it may have been rounded into) is worked out again by the
| software version, __vyr_soft__*.
| Arguments on the stack, a float result in %d0, a double in %d0:%d1.

	.text
	.even

	.globl	__addsf3
__addsf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x40,%fpcr
	fmove.s	8(%sp),%fp0
	fadd.s	12(%sp),%fp0
	fmove.s	%fp0,%d0
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%d1
	and.l	#0x7f000000,%d1
	beq.s	1f
	rts
1:	jmp	__vyr_soft__addsf3

	.globl	__adddf3
__adddf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x80,%fpcr
	fmove.d	8(%sp),%fp0
	fadd.d	16(%sp),%fp0
	fmove.d	%fp0,-(%sp)
	move.l	(%sp)+,%d0
	move.l	(%sp)+,%d1
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%a0
	and.l	#0x7fe00000,%d0
	beq.s	2f
	move.l	%a0,%d0
	rts
2:	jmp	__vyr_soft__adddf3

	.globl	__subsf3
__subsf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x40,%fpcr
	fmove.s	8(%sp),%fp0
	fsub.s	12(%sp),%fp0
	fmove.s	%fp0,%d0
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%d1
	and.l	#0x7f000000,%d1
	beq.s	1f
	rts
1:	jmp	__vyr_soft__subsf3

	.globl	__subdf3
__subdf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x80,%fpcr
	fmove.d	8(%sp),%fp0
	fsub.d	16(%sp),%fp0
	fmove.d	%fp0,-(%sp)
	move.l	(%sp)+,%d0
	move.l	(%sp)+,%d1
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%a0
	and.l	#0x7fe00000,%d0
	beq.s	2f
	move.l	%a0,%d0
	rts
2:	jmp	__vyr_soft__subdf3

	.globl	__mulsf3
__mulsf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x40,%fpcr
	fmove.s	8(%sp),%fp0
	fmul.s	12(%sp),%fp0
	fmove.s	%fp0,%d0
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%d1
	and.l	#0x7f000000,%d1
	beq.s	1f
	rts
1:	jmp	__vyr_soft__mulsf3

	.globl	__muldf3
__muldf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x80,%fpcr
	fmove.d	8(%sp),%fp0
	fmul.d	16(%sp),%fp0
	fmove.d	%fp0,-(%sp)
	move.l	(%sp)+,%d0
	move.l	(%sp)+,%d1
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%a0
	and.l	#0x7fe00000,%d0
	beq.s	2f
	move.l	%a0,%d0
	rts
2:	jmp	__vyr_soft__muldf3

	.globl	__divsf3
__divsf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x40,%fpcr
	fmove.s	8(%sp),%fp0
	fdiv.s	12(%sp),%fp0
	fmove.s	%fp0,%d0
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%d1
	and.l	#0x7f000000,%d1
	beq.s	1f
	rts
1:	jmp	__vyr_soft__divsf3

	.globl	__divdf3
__divdf3:
	fmove.l	%fpcr,-(%sp)
	fmove.l	#0x80,%fpcr
	fmove.d	8(%sp),%fp0
	fdiv.d	16(%sp),%fp0
	fmove.d	%fp0,-(%sp)
	move.l	(%sp)+,%d0
	move.l	(%sp)+,%d1
	fmove.l	(%sp)+,%fpcr
	move.l	%d0,%a0
	and.l	#0x7fe00000,%d0
	beq.s	2f
	move.l	%a0,%d0
	rts
2:	jmp	__vyr_soft__divdf3
