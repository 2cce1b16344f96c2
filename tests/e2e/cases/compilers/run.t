# Compiled programs linked by zelk and run under qemu-m68k (Linux user
# mode). There is no run-time here: the start-up is a few lines of assembly
# that runs the constructor table, calls main and exits with its value; the
# one system call is write (trap #0, d0 = 4, d1-d3 the arguments).

### a C program for the 68000 and the 68020, with data beyond 32 KB of the code
file start.S
| 	.globl	_start
| _start:
| 	lea	__init_array_start,%a2
| next:
| 	cmpa.l	#__init_array_end,%a2
| 	jcc	done
| 	move.l	(%a2)+,%a0
| 	jsr	(%a0)
| 	jra	next
| done:
| 	jsr	main
| 	move.l	%d0,%d1
| 	moveq	#1,%d0
| 	trap	#0
| 	.globl	sys_write
| sys_write:
| 	movem.l	%d2-%d3,-(%sp)
| 	moveq	#4,%d0
| 	move.l	(12,%sp),%d1
| 	move.l	(16,%sp),%d2
| 	move.l	(20,%sp),%d3
| 	trap	#0
| 	movem.l	(%sp)+,%d2-%d3
| 	rts
file prog.c
| int sys_write(int fd, const void *buf, int n);
| static char out[80];
| static int pos;
| static void put(const char *s) { while (*s) out[pos++] = *s++; }
| static void num(unsigned v) {
|   static const unsigned powers[] = {1000000000, 100000000, 10000000, 1000000, 100000, 10000, 1000, 100, 10, 1};
|   int started = 0;
|   for (int i = 0; i < 10; i++) {
|     char d = '0';
|     while (v >= powers[i]) { v -= powers[i]; d++; }
|     if (d != '0' || started || i == 9) { out[pos++] = d; started = 1; }
|   }
| }
| struct node { int value; struct node *next; };
| static struct node nodes[10];
| char big[40000];
| volatile int after;
| int main(void) {
|   volatile unsigned n = 100, m = 20;
|   unsigned sum = 0;
|   for (unsigned i = 1; i <= n; i++) sum += i;
|   unsigned a = 0, b = 1;
|   for (unsigned i = 0; i < m; i++) { unsigned t = a + b; a = b; b = t; }
|   for (int i = 0; i < 10; i++) { nodes[i].value = i; nodes[i].next = i ? &nodes[i - 1] : 0; }
|   int total = 0;
|   for (struct node *p = &nodes[9]; p; p = p->next) total += p->value;
|   big[39999] = 9;
|   after = big[39999] + 1;
|   put("sum="); num(sum); put(" fib="); num(a); put(" list="); num(total); put(" far="); num(after); put("\n");
|   sys_write(1, out, pos);
|   return 3;
| }
$ vyr -m68000 -O2 -c start.S
$ vyr -m68000 -O2 -c prog.c
$ zelk -o prog start.o prog.o
$ qemu-m68k -cpu m68000 prog
status 3
stdout
| sum=5050 fib=6765 list=45 far=10
$ vyr -m68020 -O1 -c start.S
$ vyr -m68020 -O1 -g -c prog.c
$ zelk -o prog start.o prog.o
$ qemu-m68k -cpu m68020 prog
status 3
stdout
| sum=5050 fib=6765 list=45 far=10

### a C++ program: the start-up runs the static constructor before main
file start.S
| 	.globl	_start
| _start:
| 	lea	__init_array_start,%a2
| next:
| 	cmpa.l	#__init_array_end,%a2
| 	jcc	done
| 	move.l	(%a2)+,%a0
| 	jsr	(%a0)
| 	jra	next
| done:
| 	jsr	main
| 	move.l	%d0,%d1
| 	moveq	#1,%d0
| 	trap	#0
| 	.globl	atexit
| atexit:
| 	moveq	#0,%d0
| 	rts
file prog.cc
| struct counter {
|   counter() : value(40) {}
|   ~counter() { value = 0; }
|   int bump(int by) { return value += by; }
|   int value;
| };
| counter global_counter;
| int main() { return global_counter.bump(2); }
$ vyr -m68020 -O2 -c start.S
$ vyr -m68020 -O2 -c prog.cc
$ zelk -o prog start.o prog.o
$ qemu-m68k -cpu m68020 prog
status 42
