# C++, Objective-C and preprocessed assembly.

### vyr -S hello.cc: classes, templates, a static constructor in the constructor table
file hello.cc
| extern "C" int printf(const char *, ...);
| template <class T> struct box { T value; T twice() const { return value + value; } };
| struct greeter {
|   greeter() { printf("hello\n"); }
|   ~greeter() { printf("bye\n"); }
| };
| static greeter g;
| int use(int v) { box<int> b{v}; return b.twice(); }
$ vyr -O2 -S hello.cc
contents hello.s contains
| 	.section	.init_array,"d"
| 	.p2align	2,0x0
| 	.long	_GLOBAL__sub_I_hello.cc
$ vyr -O0 -S hello.cc
# At -O0 the template's member stays a function of its own, one copy of
# which the linker keeps: a weak definition.
contents hello.s contains
| 	.weak	_ZNK3boxIiE5twiceEv
$ vyr -O2 -S -o - hello.cc
stdout any

### vyr -c of C++: the constructor table reaches the object (its COFF name cut to 8 characters)
file c1.cc
| struct counter { counter(); ~counter(); int value; };
| counter::counter() : value(42) {}
| counter::~counter() { value = 0; }
| counter global_counter;
| int read_counter() { return global_counter.value; }
$ vyr -O2 -c c1.cc
$ ozdump c1.o
stdout contains
|   name: .init_ar
$ ozdump c1.o
# The destructor is registered with atexit (no __cxa_atexit run-time).
stdout contains glob
| *] name: atexit, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### exceptions and RTTI are off unless asked for
file t.cc
| int f(int x) { if (x < 0) throw x; return x; }
$ vyr -S t.cc
status 1
stderr contains glob
| *error: cannot use 'throw' with exceptions disabled
$ vyr -S -fexceptions t.cc
exists t.s

### vyr -S of Objective-C through the same back end
file p.m
| __attribute__((objc_root_class))
| @interface point { int x; int y; }
| - (int) sum;
| @end
| @implementation point
| - (int) sum { return x + y; }
| @end
| int call_sum(point *p) { return [p sum]; }
$ vyr -O2 -S p.m
contents p.s contains
| 	jsr	objc_msg_lookup

### vyr -E x.S: "|" comments, "#" immediates and "%" registers reach ozm intact
file x.S
| #define CONCAT1(a, b) CONCAT2(a, b)
| #define CONCAT2(a, b) a ## b
| #define REG(r) CONCAT1(__REGISTER_PREFIX__, r)
| #define IMM(n) CONCAT1(__IMMEDIATE_PREFIX__, n)
| #define SYM(x) CONCAT1(__USER_LABEL_PREFIX__, x)
| | a comment with 'quote and "dq
| 	.globl	SYM(start)
| SYM(start):	moveq	#1,%d0	| one
| 	move.l	IMM(2),REG(d1)
| #ifdef mc68020
| 	extb.l	%d0
| #endif
| 	add.l	#'A',%d0
| 	rts
$ vyr -E -P x.S
stdout
| | a comment with 'quote and "dq
|  .globl start
| start: moveq #1,%d0 | one
|  move.l #2,%d1
|  extb.l %d0
|  add.l #'A',%d0
|  rts
$ vyr -c x.S
$ ozdump x.o
# moveq #1,%d0 = 7001, move.l #2,%d1 as moveq = 7202, extb.l %d0 = 49c0,
# add.l #65,%d0 in its immediate form = 0680 0000 0041, rts = 4e75.
stdout contains
| section 1 contents (.text)
|   00000000  70 01 72 02 49 c0 06 80 00 00 00 41 4e 75
$ vyr -m68000 -c x.S
$ ozdump x.o
stdout contains
| section 1 contents (.text)
|   00000000  70 01 72 02 06 80 00 00 00 41 4e 75
$ ozdump x.o
# Only the source's own marker became a file symbol and a line number.
stdout contains glob
| section 1 line numbers (.text)
|   ?0] address: 0x00000000, line: 1
| symbols
|   ?0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   ?1] aux file name: x.S
|   ?2] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
$ ozdump x.o
stdout contains
| section 1 contents (.text)
|   00000000  70 01 72 02 06 80 00 00 00 41 4e 75
