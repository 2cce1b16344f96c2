# Compiled programs linked by zelk and run under qemu-m68k (Linux user
# mode). There is no run-time here: the start-up is a few lines of assembly
# that runs the constructor table, calls main and exits with its value; the
# one system call is write (trap #0, d0 = 4, d1-d3 the arguments).
# Programs without constructors share one such start-up, with sys_write:
# tests/e2e/fixtures/write_start/start.S.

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

### integer, 64-bit, signed, byte and structure code agrees with the host at every level
# The expected line was worked out with Python: xorshift32 values sorted, a
# rotate-xor fold, signed counts and extremes, F(90) in 64 bits
# (0x27f80ddaa1ba7878), the CRC-32 of the pangram (0x414fa339), byte sums of
# signed chars, a switch table and a structure copy.
file alg.c
| typedef unsigned int u32;
| typedef unsigned long long u64;
| int sys_write(int fd, const void *buf, int n);
| static char out[256];
| static int pos;
| static void hex(u32 v) {
|   for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15];
|   out[pos++] = ' ';
| }
| static u32 state = 2463534242u;
| static u32 next(void) { state ^= state << 13; state ^= state >> 17; state ^= state << 5; return state; }
| static u32 crc32(const char *s) {
|   u32 c = 0xffffffffu;
|   for (; *s; s++) {
|     c ^= (unsigned char)*s;
|     for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xedb88320u : c >> 1;
|   }
|   return ~c;
| }
| struct rec { short id; char tag; int value; };
| static struct rec recs[8];
| static int classify(int v) {
|   switch (v & 7) { case 0: return 11; case 1: return 22; case 2: return 33; case 3: return 44; case 5: return 55; default: return 66; }
| }
| int main(void) {
|   u32 a[64];
|   for (int i = 0; i < 64; i++) a[i] = next();
|   for (int i = 1; i < 64; i++) { u32 v = a[i]; int j = i - 1; while (j >= 0 && a[j] > v) { a[j + 1] = a[j]; j--; } a[j + 1] = v; }
|   u32 fold = 0;
|   for (int i = 0; i < 64; i++) fold = ((fold << 1) | (fold >> 31)) ^ a[i];
|   int negatives = 0, smin = 0x7fffffff, smax = -0x7fffffff - 1;
|   for (int i = 0; i < 64; i++) { int s = (int)a[i]; if (s < 0) negatives++; if (s < smin) smin = s; if (s > smax) smax = s; }
|   u64 f0 = 0, f1 = 1;
|   for (int i = 0; i < 90; i++) { u64 t = f0 + f1; f0 = f1; f1 = t; }
|   const char *text = "The quick brown fox jumps over the lazy dog";
|   int bytes = 0;
|   for (const char *p = text; *p; p++) bytes += (signed char)(*p ^ 0x80);
|   for (int i = 0; i < 8; i++) { recs[i].id = (short)(i - 4); recs[i].tag = (char)('a' + i); recs[i].value = classify(i * 3); }
|   struct rec copy = recs[5];
|   int sw = 0;
|   for (int i = 0; i < 8; i++) sw += recs[i].value + recs[i].id;
|   hex(a[0]); hex(a[63]); hex(fold); hex((u32)negatives); hex((u32)smin); hex((u32)smax);
|   hex((u32)(f0 >> 32)); hex((u32)f0); hex(crc32(text)); hex((u32)bytes); hex((u32)sw); hex((u32)(copy.id + copy.tag + copy.value));
|   out[pos - 1] = '\n';
|   sys_write(1, out, pos);
|   return 0;
| }
$ vyr -m68000 -O0 -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68000 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68000 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9
$ vyr -m68000 -Os -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68000 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9
$ vyr -m68020 -O1 -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68020 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9
$ vyr -m68020 -O3 -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68020 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9
$ vyr -m68040 -O2 -c $TESTS/e2e/fixtures/write_start/start.S alg.c
$ zelk -o alg start.o alg.o
$ qemu-m68k -cpu m68040 alg
stdout
| 04e14799 ff86ac1f c5eb89f2 00000017 8bcc5743 7c475b63 27f80dda a1ba7878 414fa339 fffffa59 00000167 000000a9

### comparisons made into values: 0 or 1, masks, and codes kept across stores
# The expected line is what the same source prints when built for the host.
file b.c
| typedef long long i64;
| typedef unsigned int u32;
| int sys_write(int fd, const void *buf, int n);
| static char out[256];
| static int pos;
| static void hex(u32 v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| __attribute__((noinline)) int lt(int a, int b) { return a < b; }
| __attribute__((noinline)) int ltll(i64 a, i64 b) { return a < b; }
| __attribute__((noinline)) int mask(int a, int b) { return -(a < b); }
| __attribute__((noinline)) unsigned char uc(int a, int b) { return (unsigned char)-(a == b); }
| __attribute__((noinline)) int two(unsigned a, unsigned b) { return (a > b) + (a == b) * 2 + (a != b) * 4; }
| __attribute__((noinline)) _Bool both(int a, int b) { return a && b; }
| int main(void) {
|   volatile int x = 3, y = 9;
|   hex(lt(x, y)); hex(lt(y, x)); hex(ltll(-5, x)); hex(ltll(y, -2)); hex(mask(x, y)); hex(mask(y, x));
|   hex(uc(x, x)); hex(uc(x, y)); hex(two(y, x)); hex(two(x, x)); hex(two(x, y)); hex(both(x, y)); hex(both(0, y));
|   int count = 0; for (int i = -5; i < 5; i++) count += (i < x) + (i >= y);
|   hex(count);
|   out[pos - 1] = '\n'; sys_write(1, out, pos); return 0;
| }
$ vyr -m68000 -O0 -c $TESTS/e2e/fixtures/write_start/start.S b.c
$ zelk -o b start.o b.o
$ qemu-m68k -cpu m68000 b
stdout
| 00000001 00000000 00000001 00000000 ffffffff 00000000 000000ff 00000000 00000005 00000002 00000004 00000001 00000000 00000008
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S b.c
$ zelk -o b start.o b.o
$ qemu-m68k -cpu m68000 b
stdout
| 00000001 00000000 00000001 00000000 ffffffff 00000000 000000ff 00000000 00000005 00000002 00000004 00000001 00000000 00000008
$ vyr -m68020 -O0 -c $TESTS/e2e/fixtures/write_start/start.S b.c
$ zelk -o b start.o b.o
$ qemu-m68k -cpu m68020 b
stdout
| 00000001 00000000 00000001 00000000 ffffffff 00000000 000000ff 00000000 00000005 00000002 00000004 00000001 00000000 00000008
$ vyr -m68020 -O2 -c $TESTS/e2e/fixtures/write_start/start.S b.c
$ zelk -o b start.o b.o
$ qemu-m68k -cpu m68020 b
stdout
| 00000001 00000000 00000001 00000000 ffffffff 00000000 000000ff 00000000 00000005 00000002 00000004 00000001 00000000 00000008

### 64-bit values, bit-fields, structures returned by value, variable arguments, recursion, pointers to functions, narrow conversions
# The expected line is what the same source prints when built for the host.
# At -O2 the back end sign-extends words in address registers (ext.l %a0),
# which the translator writes as movea.w.
file p.c
| #include <stdarg.h>
| typedef unsigned int u32;
| typedef long long i64;
| typedef unsigned long long u64;
| int sys_write(int fd, const void *buf, int n);
| static char out[512];
| static int pos;
| static void hex(u32 v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| struct bits { unsigned a : 3; unsigned b : 7; signed c : 5; unsigned d : 17; };
| struct pt { short x, y; char name[6]; };
| static struct pt make(short x, short y) { struct pt p = {x, y, "pt"}; p.name[2] = (char)('0' + (x & 7)); return p; }
| static int sumv(int n, ...) { va_list ap; va_start(ap, n); int t = 0; for (int i = 0; i < n; i++) t += va_arg(ap, int) ^ i; va_end(ap); return t; }
| static i64 sumll(int n, ...) { va_list ap; va_start(ap, n); i64 t = 0; for (int i = 0; i < n; i++) t += va_arg(ap, i64); va_end(ap); return t; }
| static int ack(int m, int n) { return m == 0 ? n + 1 : n == 0 ? ack(m - 1, 1) : ack(m - 1, ack(m, n - 1)); }
| static int add1(int x) { return x + 1; }
| static int dbl(int x) { return x + x; }
| static int neg(int x) { return -x; }
| static int (*const ops[])(int) = {add1, dbl, neg};
| struct pt table[5];
| int main(void) {
|   volatile int seven = 7, minus = -5;
|   u64 big = 0x0123456789abcdefull;
|   i64 s = -1234567890123ll;
|   hex((u32)(big >> 36)); hex((u32)(big << 20)); hex((u32)((u64)s >> 40)); hex((u32)(s >> 40));
|   hex((u32)(big > (u64)s)); hex((u32)(s < (i64)seven)); hex((u32)(s + (i64)big));
|   struct bits b = {0}; b.a = 5; b.b = 100; b.c = -7; b.d = 99999;
|   b.a += seven; b.c += 2;
|   hex(b.a); hex(b.b); hex((u32)b.c); hex(b.d);
|   for (int i = 0; i < 5; i++) table[i] = make((short)(i * 3 - 4), (short)(minus * i));
|   int acc = 0;
|   for (int i = 0; i < 5; i++) acc = acc * 3 + table[i].x + table[i].y + table[i].name[2];
|   hex((u32)acc);
|   hex((u32)sumv(5, 10, 20, 30, 40, 50)); hex((u32)sumll(3, 1ll << 40, -5ll, 7ll)); hex((u32)(sumll(3, 1ll << 40, -5ll, 7ll) >> 32));
|   hex((u32)ack(2, 3));
|   int f = seven; for (int i = 0; i < 7; i++) f = ops[i % 3](f);
|   hex((u32)f);
|   unsigned char uc = (unsigned char)(minus * 3); signed char sc = (signed char)uc; unsigned short us = (unsigned short)(minus * 1000);
|   hex(uc); hex((u32)(int)sc); hex(us); hex((u32)(short)us);
|   out[pos - 1] = '\n';
|   sys_write(1, out, pos);
|   return 0;
| }
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S p.c
$ zelk -o p start.o p.o
$ qemu-m68k -cpu m68000 p
stdout
| 00123456 def00000 00fffffe fffffffe 00000000 00000001 17b0c924 00000004 00000064 fffffffb 0001869f 0000167a 0000009c 00000002 00000100 00000009 0000001f 000000f1 fffffff1 0000ec78 ffffec78
$ vyr -m68020 -O1 -c $TESTS/e2e/fixtures/write_start/start.S p.c
$ zelk -o p start.o p.o
$ qemu-m68k -cpu m68020 p
stdout
| 00123456 def00000 00fffffe fffffffe 00000000 00000001 17b0c924 00000004 00000064 fffffffb 0001869f 0000167a 0000009c 00000002 00000100 00000009 0000001f 000000f1 fffffff1 0000ec78 ffffec78
$ vyr -m68020 -O2 -c $TESTS/e2e/fixtures/write_start/start.S p.c
$ zelk -o p start.o p.o
$ qemu-m68k -cpu m68020 p
stdout
| 00123456 def00000 00fffffe fffffffe 00000000 00000001 17b0c924 00000004 00000064 fffffffb 0001869f 0000167a 0000009c 00000002 00000100 00000009 0000001f 000000f1 fffffff1 0000ec78 ffffec78
$ vyr -m68020 -Os -c $TESTS/e2e/fixtures/write_start/start.S p.c
$ zelk -o p start.o p.o
$ qemu-m68k -cpu m68020 p
stdout
| 00123456 def00000 00fffffe fffffffe 00000000 00000001 17b0c924 00000004 00000064 fffffffb 0001869f 0000167a 0000009c 00000002 00000100 00000009 0000001f 000000f1 fffffff1 0000ec78 ffffec78
$ vyr -m68040 -O3 -c $TESTS/e2e/fixtures/write_start/start.S p.c
$ zelk -o p start.o p.o
$ qemu-m68k -cpu m68040 p
stdout
| 00123456 def00000 00fffffe fffffffe 00000000 00000001 17b0c924 00000004 00000064 fffffffb 0001869f 0000167a 0000009c 00000002 00000100 00000009 0000001f 000000f1 fffffff1 0000ec78 ffffec78

### code generator faults repaired: 0/1 booleans, carries, copies between a compare and its branch, stack arrays, on every processor
# The expected line is what the same source prints when built for the host.
# 68000 code runs under the default processor of qemu-m68k (a later one) as
# well: nothing in it may be privileged there.
file f.c
| typedef unsigned int u32;
| int sys_write(int fd, const void *buf, int n);
| static char out[256];
| static int pos;
| static void hex(u32 v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| __attribute__((noinline)) int lt(int a, int b) { return a < b; }
| __attribute__((noinline)) int ule(unsigned a, unsigned b) { return a <= b; }
| __attribute__((noinline)) u32 borrow(u32 a, u32 b) { return -(u32)(a < b); }
| __attribute__((noinline)) u32 borrow_sum(u32 a, u32 b, u32 c) { return (a < b) + (b < c) + (a < c); }
| __attribute__((noinline)) int length(const char *s) { int n = 0; while (*s++) n++; return n; }
| __attribute__((noinline)) int count_to(const char *s, char stop) { int n = 0; for (; *s && *s != stop; s++) n += *s & 3; return n; }
| __attribute__((noinline)) int stack_array(int i, int j) {
|   int a[8];
|   for (int k = 0; k < 8; k++) a[k] = (k << 3) + k + i;
|   return (a[i & 7] << 8) + a[j & 7];
| }
| __attribute__((noinline)) int widen(const short *p, int n) { int s = 0; for (int k = 0; k < n; k++) s = s + s + p[k]; return s; }
| int main(void) {
|   volatile int x = 3, y = 9;
|   static const short halves[5] = {-7, 300, -32768, 32767, 5};
|   hex(lt(x, y)); hex(lt(y, x)); hex(ule(y, x)); hex(ule(x, x));
|   hex(borrow(x, y)); hex(borrow(y, x)); hex(borrow_sum(1, y, x)); hex(borrow_sum(x, y, 100));
|   hex(length("")); hex(length("hello, world")); hex(count_to("abcdefgh", 'f')); hex(count_to("xyz", 'q'));
|   hex(stack_array(x, y)); hex(stack_array(y + 2, -x));
|   hex(widen(halves, 5));
|   out[pos - 1] = '\n'; sys_write(1, out, pos); return 0;
| }
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68000 -O0 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68000 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68000 -O1 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68010 -Os -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68010 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68020 -O2 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68020 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68040 -O3 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68040 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -m68060 -Os -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68060 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3
$ vyr -mcpu32 -O2 -c $TESTS/e2e/fixtures/write_start/start.S f.c
$ zelk -o f start.o f.o
$ qemu-m68k -cpu m68020 f
stdout
| 00000001 00000000 00000000 00000001 ffffffff 00000000 00000002 00000003 00000000 0000000c 00000007 00000003 00001e0c 00002638 ffff08f3

### absolute addresses above 2 GB, which the back end writes as 64-bit numbers
# map_page maps a page at a fixed address (mmap2: MAP_PRIVATE|MAP_FIXED|
# MAP_ANONYMOUS, 0x32); the expected words are worked out by hand: the
# mapped address, 0x1234 + -2, and the low byte of the big-endian 0x1234.
file start.S
| 	.globl	_start
| _start:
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
| 	.globl	map_page
| map_page:
| 	movem.l	%d2-%d5,-(%sp)
| 	move.l	#192,%d0
| 	move.l	(20,%sp),%d1
| 	move.l	#4096,%d2
| 	moveq	#3,%d3
| 	moveq	#0x32,%d4
| 	moveq	#-1,%d5
| 	suba.l	%a0,%a0
| 	trap	#0
| 	movem.l	(%sp)+,%d2-%d5
| 	rts
file abs.c
| int sys_write(int fd, const void *buf, int n);
| long map_page(unsigned long address);
| static char out[64];
| static int pos;
| static void hex(unsigned v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| __attribute__((noinline)) void poke(void) { *(volatile short *)0xc0008000 = 0x1234; *(volatile long *)0xc0008ffc = -2; }
| __attribute__((noinline)) int peek(void) { return *(volatile short *)0xc0008000 + *(volatile long *)0xc0008ffc; }
| int main(void) {
|   hex(map_page(0xc0008000));
|   poke();
|   hex(peek());
|   hex(*(volatile unsigned char *)0xc0008001);
|   out[pos - 1] = '\n'; sys_write(1, out, pos); return 0;
| }
$ vyr -m68000 -O2 -c start.S abs.c
$ zelk -o abs start.o abs.o
$ qemu-m68k -cpu m68000 abs
stdout
| c0008000 00001232 00000034
$ vyr -m68020 -O0 -c start.S abs.c
$ zelk -o abs start.o abs.o
$ qemu-m68k -cpu m68020 abs
stdout
| c0008000 00001232 00000034

### inline assembly reaches ozm as written, and its own codes are its own
# Clang's parser rejects "move.l #0x12345,%0" and "jeq 1f"; the expected words
# are worked out by hand (swap exchanges the register's halves).
file ia.c
| int sys_write(int fd, const void *buf, int n);
| static char out[64];
| static int pos;
| static void hex(unsigned v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| __attribute__((noinline)) unsigned constant(void) { unsigned r; __asm__("move.l #0x12345,%0" : "=d"(r)); return r; }
| __attribute__((noinline)) int nonzero(int x) { int r; __asm__("move.l %1,%0\n\tjeq 1f\n\tmoveq #1,%0\n1:" : "=d"(r) : "d"(x) : "cc"); return r; }
| __attribute__((noinline)) unsigned swapped(unsigned x) { __asm__("swap %0" : "+d"(x)); return x; }
| int main(void) {
|   volatile int zero = 0, seven = 7;
|   hex(constant()); hex(nonzero(zero)); hex(nonzero(seven)); hex(swapped(0x12345678));
|   out[pos - 1] = '\n'; sys_write(1, out, pos); return 0;
| }
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S ia.c
$ zelk -o ia start.o ia.o
$ qemu-m68k -cpu m68000 ia
stdout
| 00012345 00000000 00000001 56781234
$ vyr -m68020 -O0 -c $TESTS/e2e/fixtures/write_start/start.S ia.c
$ zelk -o ia start.o ia.o
$ qemu-m68k -cpu m68020 ia
stdout
| 00012345 00000000 00000001 56781234

### static variables named like a size suffix (main.w, count.s)
# The expected line is what the same source prints when built for the host.
file w.c
| int sys_write(int fd, const void *buf, int n);
| static char out[64];
| static int pos;
| static void hex(unsigned v) { for (int s = 28; s >= 0; s -= 4) out[pos++] = "0123456789abcdef"[(v >> s) & 15]; out[pos++] = ' '; }
| __attribute__((noinline)) int count(void) { static int s; return ++s; }
| int main(void) {
|   static const short w[3] = {5, -6, 7};
|   volatile int i = 2;
|   hex(w[i] + w[0]); count(); hex(count());
|   out[pos - 1] = '\n'; sys_write(1, out, pos); return 0;
| }
$ vyr -m68000 -O2 -c $TESTS/e2e/fixtures/write_start/start.S w.c
$ zelk -o w start.o w.o
$ qemu-m68k -cpu m68000 w
stdout
| 0000000c 00000002
$ vyr -m68020 -O0 -c $TESTS/e2e/fixtures/write_start/start.S w.c
$ zelk -o w start.o w.o
$ qemu-m68k -cpu m68020 w
stdout
| 0000000c 00000002
