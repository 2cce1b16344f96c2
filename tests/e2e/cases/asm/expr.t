# Expressions and symbol values through ozm. Expected values are worked out
# by hand from the operator ranks and the 32-bit wrap-around rules.

### operator ranks and constant folding
file a.s
| .long 1+2*3, (1+2)*3, 8>>1+1, 1<2, 2<1, 1<>1, 3&&0, !0
| .long 7!2, 6!!3, 1<=1, 2>=3, ~0, -(-5), 0x80000000/-1, -7/2
| .long -7%2, 1<<33, -16>>2
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 07 00 00 00 09 00 00 00 05 ff ff ff ff
|   00000010  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01
|   00000020  ff ff ff ff 00 00 00 05 ff ff ff ff 00 00 00 00
|   00000030  ff ff ff ff 00 00 00 05 80 00 00 00 ff ff ff fd
|   00000040  ff ff ff ff 00 00 00 02 ff ff ff fc

### number forms and division by zero
file a.s
| .long 0x1F, 017, 0b101, 000000000001, 4/0
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: division by zero
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 1f 00 00 00 0f 00 00 00 05 00 00 00 01
|   00000010  00 00 00 04

### MRI number forms, ranks and character constants
file a.s
|  dc.l $1F,%101,@17,1FH,101B,2*3<<1
|  dc.l 0+'AB',0+'A',0+'ABC',12D,17Q
$ ozm -M -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 1f 00 00 00 05 00 00 00 0f 00 00 00 1f
|   00000010  00 00 00 05 00 00 00 0c 00 00 41 42 00 00 00 41
|   00000020  41 42 43 00 00 00 00 0c 00 00 00 0f

### numeric and dollar local labels
file a.s
| 1: .word 1b
| 1: .word 1b, 1f
| 1: .word 0
| 0: .word 0b,0f
| 0: .long 1$
| 1$: .word 1$
| foo: 1$: .word 1$
| x: x: .word x
$ ozm -o a.o a.s
exists a.o
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 02 00 06 00 00 00 08 00 0c 00 00 00 10
|   00000010  00 10 00 12 00 14

### a definition loop through a two-operand operator is an error, not an abort
file a.s
| x = x * y
| y = 2
| .long x
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Error: Symbol definition loop encountered at x
| a.s:3: Error: x is illegal operation on non-absolute symbols

### a definition loop through an addition of an absolute value
file a.s
| x = x + 7
| .long x
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Symbol definition loop encountered at x
