| Hello on a serial line: a small stand-alone 68000 program for a board
| with an MC68681 DUART. It prints a greeting, then the numbers 0 to 9 in
| hexadecimal, one per line, and stops.
|
| Assemble with:  ozm -m68000 -o hello.o hello.s

	.set	duart, 0xfff000		| DUART base address
	.set	sra, 2			| channel A status register
	.set	tba, 6			| channel A transmit buffer
	.set	txrdy, 2		| status bit: transmitter ready

	.text
	.globl	start
start:
	lea	duart,%a5		| a5: the DUART, for every output
	lea	greeting(%pc),%a0
	jbsr	puts
	moveq	#0,%d2			| d2 counts 0..9
	moveq	#9,%d3			| d3: loop counter for dbf
next:
	move.l	%d2,%d0
	jbsr	puthex
	moveq	#10,%d0
	jbsr	putc
	addq.l	#1,%d2
	dbf	%d3,next
	stop	#0x2700			| done: wait here with interrupts masked

| puts: prints the NUL-terminated string at a0.
puts:
	movem.l	%d0/%a0,-(%sp)
1:	move.b	(%a0)+,%d0
	jeq	2f
	jbsr	putc
	jra	1b
2:	movem.l	(%sp)+,%d0/%a0
	rts

| puthex: prints the low 4 bits of d0 as a hexadecimal digit (and goes on
| into putc).
puthex:
	and.w	#15,%d0
	move.b	digits(%pc,%d0.w),%d0

| putc: sends the character in d0 once the transmitter is ready.
putc:
	btst	#txrdy,sra(%a5)
	jeq	putc
	move.b	%d0,tba(%a5)
	rts

digits:
	.ascii	"0123456789abcdef"
greeting:
	.asciz	"Hello from the 68000\n"
	.even
