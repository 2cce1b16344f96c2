| Board hooks for QEMU's m68k "virt" machine (qemu-system-m68k -M virt):
| output on its Goldfish TTY, the end of the program through its virt-ctrl
| device. The addresses are the ones the machine's memory tree shows
| (`info mtree` in the QEMU monitor).

	.set	goldfish_tty_put_char, 0xff008000
	.set	virt_ctrl_command, 0xff009004

	.text
	.even
| void __board_putchar(int c)
	.globl	__board_putchar
__board_putchar:
	move.l	4(%sp),%d0
	and.l	#0xff,%d0
	move.l	%d0,goldfish_tty_put_char
	rts

| void __board_exit(int status): status 0 powers the machine off (halt);
| any other status reports a guest panic, which QEMU run with
| -action panic=exit-failure turns into exit status 1.
	.globl	__board_exit
__board_exit:
	moveq	#2,%d0
	tst.l	4(%sp)
	beq.s	1f
	moveq	#3,%d0
1:	move.l	%d0,virt_ctrl_command
2:	bra.s	2b
