| Static constructors, shared by every environment: the .ctors table from
| its last entry to its first (skipping the 0 and -1 markers some objects
| carry), then the .init_array table in order. The bounds are the symbols
| the linker defines around the two tables.

	.text
	.even
	.globl	__vyr_run_constructors
__vyr_run_constructors:
	move.l	%a2,-(%sp)
	lea	__ctors_end,%a2
	bra.s	2f
1:	move.l	-(%a2),%d0
	beq.s	2f
	moveq	#-1,%d1
	cmp.l	%d1,%d0
	beq.s	2f
	move.l	%d0,%a0
	jsr	(%a0)
2:	cmp.l	#__ctors_start,%a2
	bhi.s	1b

	lea	__init_array_start,%a2
	bra.s	4f
3:	move.l	(%a2)+,%a0
	jsr	(%a0)
4:	cmp.l	#__init_array_end,%a2
	bcs.s	3b
	move.l	(%sp)+,%a2
	rts
