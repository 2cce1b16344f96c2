# Compiled C linked with a start-up in assembly and run under qemu-m68k,
# against the same program built for the host: both must print the same
# lines. The expected lines are the host build's output; the host build runs
# in each case too, so a change to the program shows in both at once. The
# program's status is the length of what it printed (140 bytes) modulo 128.
# The arithmetic helpers the compiler calls (__mulsi3 on the 68000 only,
# __muldi3, __divdi3 ...) are built from C with shifts and adds.
# The compiler's 68000 code saves the condition codes with move from sr,
# which is privileged from the 68010 on: that program runs on a 68000.

### the 68000: structs, a switch table, function pointers, 64-bit helpers
file prog.c
| /* Structs, a switch table, function pointers, string literals, static
|    data and 64-bit arithmetic; prints through write(). */
| long write(int fd, const void *buf, unsigned long n);
|
| static char out[512];
| static unsigned used;
|
| static void put(const char *s) { while (*s) out[used++] = *s++; }
|
| static void put_u64(unsigned long long v) {
|   char buf[24];
|   int i = 0;
|   do { buf[i++] = (char)('0' + v % 10); v /= 10; } while (v);
|   while (i) out[used++] = buf[--i];
| }
|
| static void put_i64(long long v) {
|   if (v < 0) { out[used++] = '-'; put_u64(0 - (unsigned long long)v); }
|   else put_u64((unsigned long long)v);
| }
|
| struct shape { const char *name; int (*area)(const struct shape *); int w, h; };
|
| static int rect(const struct shape *s) { return s->w * s->h; }
| static int tri(const struct shape *s) { return s->w * s->h / 2; }
| static int line(const struct shape *s) { (void)s; return 0; }
|
| static struct shape shapes[] = {
|   {"rect", rect, 7, 9}, {"tri", tri, 13, 5}, {"line", line, 100, 0},
| };
|
| static const char *day(int d) {
|   switch (d) {
|     case 0: return "sun"; case 1: return "mon"; case 2: return "tue";
|     case 3: return "wed"; case 4: return "thu"; case 5: return "fri";
|     case 6: return "sat"; default: return "?";
|   }
| }
|
| static int counter = 5;
| int bump(int by) { counter += by; return counter; }
|
| long long va = 123456789012345LL, vb = -987654321LL;
| unsigned long long vc = 0xfedcba9876543210ULL;
|
| int main(void) {
|   unsigned i;
|   for (i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
|     put(shapes[i].name); put(" ");
|     put_i64(shapes[i].area(&shapes[i])); put("\n");
|   }
|   for (i = 0; i < 8; ++i) { put(day((int)i)); put(i == 7 ? "\n" : " "); }
|   long long a = va, b = vb;
|   put_i64(a * 3); put(" "); put_i64(a / b); put(" "); put_i64(a % b); put(" ");
|   put_u64(vc >> 7); put(" "); put_u64(vc / 1000003); put(" "); put_u64(vc % 77); put(" "); put_i64(b << 9); put("\n");
|   bump(10); put_i64(bump(27)); put("\n");
|   write(1, out, used);
|   return (int)(used & 0x7f);
| }
file helpers.c
| /* The arithmetic helpers the compiler calls, by shifts and adds only. */
| typedef unsigned long long u64;
| typedef long long i64;
|
| unsigned long __mulsi3(unsigned long a, unsigned long b) {
|   unsigned long r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| u64 __muldi3(u64 a, u64 b) {
|   u64 r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| static u64 udivmod(u64 n, u64 d, u64 *rem) {
|   u64 q = 0, r = 0;
|   int i;
|   for (i = 63; i >= 0; --i) {
|     r = r << 1 | (n >> i & 1);
|     if (r >= d) { r -= d; q |= (u64)1 << i; }
|   }
|   *rem = r;
|   return q;
| }
|
| u64 __udivdi3(u64 n, u64 d) { u64 r; return udivmod(n, d, &r); }
| u64 __umoddi3(u64 n, u64 d) { u64 r; udivmod(n, d, &r); return r; }
| i64 __divdi3(i64 n, i64 d) {
|   u64 r, q = udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return (n < 0) != (d < 0) ? (i64)(0 - q) : (i64)q;
| }
| i64 __moddi3(i64 n, i64 d) {
|   u64 r;
|   udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return n < 0 ? (i64)(0 - r) : (i64)r;
| }
file start.s
| | Start-up for Linux user mode: main's value becomes the exit status.
|  .globl _start, write
| _start:
|  jsr main
|  move.l %d0,%d1
|  moveq #1,%d0
|  trap #0
| | write(fd, buf, n): system call 4, the arguments in d1-d3.
| write:
|  movem.l %d2-%d3,-(%sp)
|  move.l 12(%sp),%d1
|  move.l 16(%sp),%d2
|  move.l 20(%sp),%d3
|  moveq #4,%d0
|  trap #0
|  movem.l (%sp)+,%d2-%d3
|  rts
$ clang-19 -O2 -o host prog.c
$ ./host
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
$ vyr -c -O2 -m68000 prog.c
$ vyr -c -O2 -m68000 helpers.c
$ ozm -o start.o start.s
$ zelk -o prog start.o prog.o helpers.o
$ qemu-m68k -cpu m68000 prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12

### the 68020: the same program, helpers taken from an archive
file prog.c
| /* Structs, a switch table, function pointers, string literals, static
|    data and 64-bit arithmetic; prints through write(). */
| long write(int fd, const void *buf, unsigned long n);
|
| static char out[512];
| static unsigned used;
|
| static void put(const char *s) { while (*s) out[used++] = *s++; }
|
| static void put_u64(unsigned long long v) {
|   char buf[24];
|   int i = 0;
|   do { buf[i++] = (char)('0' + v % 10); v /= 10; } while (v);
|   while (i) out[used++] = buf[--i];
| }
|
| static void put_i64(long long v) {
|   if (v < 0) { out[used++] = '-'; put_u64(0 - (unsigned long long)v); }
|   else put_u64((unsigned long long)v);
| }
|
| struct shape { const char *name; int (*area)(const struct shape *); int w, h; };
|
| static int rect(const struct shape *s) { return s->w * s->h; }
| static int tri(const struct shape *s) { return s->w * s->h / 2; }
| static int line(const struct shape *s) { (void)s; return 0; }
|
| static struct shape shapes[] = {
|   {"rect", rect, 7, 9}, {"tri", tri, 13, 5}, {"line", line, 100, 0},
| };
|
| static const char *day(int d) {
|   switch (d) {
|     case 0: return "sun"; case 1: return "mon"; case 2: return "tue";
|     case 3: return "wed"; case 4: return "thu"; case 5: return "fri";
|     case 6: return "sat"; default: return "?";
|   }
| }
|
| static int counter = 5;
| int bump(int by) { counter += by; return counter; }
|
| long long va = 123456789012345LL, vb = -987654321LL;
| unsigned long long vc = 0xfedcba9876543210ULL;
|
| int main(void) {
|   unsigned i;
|   for (i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
|     put(shapes[i].name); put(" ");
|     put_i64(shapes[i].area(&shapes[i])); put("\n");
|   }
|   for (i = 0; i < 8; ++i) { put(day((int)i)); put(i == 7 ? "\n" : " "); }
|   long long a = va, b = vb;
|   put_i64(a * 3); put(" "); put_i64(a / b); put(" "); put_i64(a % b); put(" ");
|   put_u64(vc >> 7); put(" "); put_u64(vc / 1000003); put(" "); put_u64(vc % 77); put(" "); put_i64(b << 9); put("\n");
|   bump(10); put_i64(bump(27)); put("\n");
|   write(1, out, used);
|   return (int)(used & 0x7f);
| }
file helpers.c
| /* The arithmetic helpers the compiler calls, by shifts and adds only. */
| typedef unsigned long long u64;
| typedef long long i64;
|
| unsigned long __mulsi3(unsigned long a, unsigned long b) {
|   unsigned long r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| u64 __muldi3(u64 a, u64 b) {
|   u64 r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| static u64 udivmod(u64 n, u64 d, u64 *rem) {
|   u64 q = 0, r = 0;
|   int i;
|   for (i = 63; i >= 0; --i) {
|     r = r << 1 | (n >> i & 1);
|     if (r >= d) { r -= d; q |= (u64)1 << i; }
|   }
|   *rem = r;
|   return q;
| }
|
| u64 __udivdi3(u64 n, u64 d) { u64 r; return udivmod(n, d, &r); }
| u64 __umoddi3(u64 n, u64 d) { u64 r; udivmod(n, d, &r); return r; }
| i64 __divdi3(i64 n, i64 d) {
|   u64 r, q = udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return (n < 0) != (d < 0) ? (i64)(0 - q) : (i64)q;
| }
| i64 __moddi3(i64 n, i64 d) {
|   u64 r;
|   udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return n < 0 ? (i64)(0 - r) : (i64)r;
| }
file start.s
| | Start-up for Linux user mode: main's value becomes the exit status.
|  .globl _start, write
| _start:
|  jsr main
|  move.l %d0,%d1
|  moveq #1,%d0
|  trap #0
| | write(fd, buf, n): system call 4, the arguments in d1-d3.
| write:
|  movem.l %d2-%d3,-(%sp)
|  move.l 12(%sp),%d1
|  move.l 16(%sp),%d2
|  move.l 20(%sp),%d3
|  moveq #4,%d0
|  trap #0
|  movem.l (%sp)+,%d2-%d3
|  rts
$ clang-19 -O2 -o host prog.c
$ ./host
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
$ vyr -c -O2 -m68020 prog.c
$ vyr -c -O2 -m68020 helpers.c
$ ozm -o start.o start.s
$ llvm-ar-19 rc libh.a helpers.o
$ zelk -o prog start.o prog.o -L. -lh
$ qemu-m68k -cpu m68020 prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12

### the same program through a relocatable link gives the same image
# prog.o and helpers.o joined with -r, then linked with the start-up: the
# raw image equals the direct link's, and the program runs alike.
file prog.c
| /* Structs, a switch table, function pointers, string literals, static
|    data and 64-bit arithmetic; prints through write(). */
| long write(int fd, const void *buf, unsigned long n);
|
| static char out[512];
| static unsigned used;
|
| static void put(const char *s) { while (*s) out[used++] = *s++; }
|
| static void put_u64(unsigned long long v) {
|   char buf[24];
|   int i = 0;
|   do { buf[i++] = (char)('0' + v % 10); v /= 10; } while (v);
|   while (i) out[used++] = buf[--i];
| }
|
| static void put_i64(long long v) {
|   if (v < 0) { out[used++] = '-'; put_u64(0 - (unsigned long long)v); }
|   else put_u64((unsigned long long)v);
| }
|
| struct shape { const char *name; int (*area)(const struct shape *); int w, h; };
|
| static int rect(const struct shape *s) { return s->w * s->h; }
| static int tri(const struct shape *s) { return s->w * s->h / 2; }
| static int line(const struct shape *s) { (void)s; return 0; }
|
| static struct shape shapes[] = {
|   {"rect", rect, 7, 9}, {"tri", tri, 13, 5}, {"line", line, 100, 0},
| };
|
| static const char *day(int d) {
|   switch (d) {
|     case 0: return "sun"; case 1: return "mon"; case 2: return "tue";
|     case 3: return "wed"; case 4: return "thu"; case 5: return "fri";
|     case 6: return "sat"; default: return "?";
|   }
| }
|
| static int counter = 5;
| int bump(int by) { counter += by; return counter; }
|
| long long va = 123456789012345LL, vb = -987654321LL;
| unsigned long long vc = 0xfedcba9876543210ULL;
|
| int main(void) {
|   unsigned i;
|   for (i = 0; i < sizeof shapes / sizeof shapes[0]; ++i) {
|     put(shapes[i].name); put(" ");
|     put_i64(shapes[i].area(&shapes[i])); put("\n");
|   }
|   for (i = 0; i < 8; ++i) { put(day((int)i)); put(i == 7 ? "\n" : " "); }
|   long long a = va, b = vb;
|   put_i64(a * 3); put(" "); put_i64(a / b); put(" "); put_i64(a % b); put(" ");
|   put_u64(vc >> 7); put(" "); put_u64(vc / 1000003); put(" "); put_u64(vc % 77); put(" "); put_i64(b << 9); put("\n");
|   bump(10); put_i64(bump(27)); put("\n");
|   write(1, out, used);
|   return (int)(used & 0x7f);
| }
file helpers.c
| /* The arithmetic helpers the compiler calls, by shifts and adds only. */
| typedef unsigned long long u64;
| typedef long long i64;
|
| unsigned long __mulsi3(unsigned long a, unsigned long b) {
|   unsigned long r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| u64 __muldi3(u64 a, u64 b) {
|   u64 r = 0;
|   while (b) { if (b & 1) r += a; a <<= 1; b >>= 1; }
|   return r;
| }
|
| static u64 udivmod(u64 n, u64 d, u64 *rem) {
|   u64 q = 0, r = 0;
|   int i;
|   for (i = 63; i >= 0; --i) {
|     r = r << 1 | (n >> i & 1);
|     if (r >= d) { r -= d; q |= (u64)1 << i; }
|   }
|   *rem = r;
|   return q;
| }
|
| u64 __udivdi3(u64 n, u64 d) { u64 r; return udivmod(n, d, &r); }
| u64 __umoddi3(u64 n, u64 d) { u64 r; udivmod(n, d, &r); return r; }
| i64 __divdi3(i64 n, i64 d) {
|   u64 r, q = udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return (n < 0) != (d < 0) ? (i64)(0 - q) : (i64)q;
| }
| i64 __moddi3(i64 n, i64 d) {
|   u64 r;
|   udivmod(n < 0 ? 0 - (u64)n : (u64)n, d < 0 ? 0 - (u64)d : (u64)d, &r);
|   return n < 0 ? (i64)(0 - r) : (i64)r;
| }
file start.s
| | Start-up for Linux user mode: main's value becomes the exit status.
|  .globl _start, write
| _start:
|  jsr main
|  move.l %d0,%d1
|  moveq #1,%d0
|  trap #0
| | write(fd, buf, n): system call 4, the arguments in d1-d3.
| write:
|  movem.l %d2-%d3,-(%sp)
|  move.l 12(%sp),%d1
|  move.l 16(%sp),%d2
|  move.l 20(%sp),%d3
|  moveq #4,%d0
|  trap #0
|  movem.l (%sp)+,%d2-%d3
|  rts
$ vyr -c -O2 -m68020 prog.c
$ vyr -c -O2 -m68020 helpers.c
$ ozm -o start.o start.s
$ zelk -o direct.bin --oformat binary start.o prog.o helpers.o
$ zelk -r -o joined.o prog.o helpers.o
$ zelk -o joined.bin --oformat binary start.o joined.o
same direct.bin joined.bin
$ zelk -o prog start.o joined.o
$ qemu-m68k prog
stdout
| rect 63
| tri 32
| line 0
| sun mon tue wed thu fri sat ?
| 370370367037035 -124999 986541666 143474676128852068 18364703450382 16 -505679012352
| 42
status 12
