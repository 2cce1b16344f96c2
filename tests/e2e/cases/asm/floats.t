# Floating-point data directives and immediates: decimal text to IEEE single
# and double, 68881 extended, and the failures of the conversion.
#
# Expected bytes: single and double from Python's struct module where the
# value is no tie (struct rounds ties to even; this assembler adds one unit
# when the first bit beyond the last place is 1), otherwise, and for the
# extended format, from exact rational arithmetic:
#
#   from fractions import Fraction as Q
#   def half_up(q):
#       m = q.numerator // q.denominator
#       return m + 1 if 2 * (q - m) >= 1 else m
#   def log2_floor(v):
#       x = v.numerator.bit_length() - v.denominator.bit_length()
#       while Q(2)**x > v: x -= 1
#       while Q(2)**(x + 1) <= v: x += 1
#       return x
#   def ieee(v, n, e):          # normal numbers only; n words, e exponent bits
#       f = 16*n - 1 - e; bias = 2**(e - 1) - 1
#       s = 1 if v < 0 else 0; v = abs(v); x = log2_floor(v)
#       m = half_up(v / Q(2)**(x - f)); b = x + bias
#       if m == 2**(f + 1): m //= 2; b += 1
#       return (s << (16*n - 1)) | (b << f) | (m - 2**f)
#   def ext(v):                 # sign+exponent word, zero word, 64-bit mantissa
#       s = 1 if v < 0 else 0; v = abs(v); x = log2_floor(v)
#       return (((s << 15) | (x + 16383)) << 80) | half_up(v / Q(2)**(x - 63))
#   ieee(Q(10**23), 4, 11)  -> 0x44b52d02c7e14af7 (a tie, rounded up)
#   ext(Q(1))               -> 3fff 0000 8000 0000 0000 0000
#   ext(Q(-1, 10))          -> bffb 0000 cccc cccc cccc cccd
#   ext(Q(3, 2))            -> 3fff 0000 c000 0000 0000 0000
#   struct.pack('>f', x) for 1.5, -0.1, 3.4028234663852886e38, 1e-45
#   struct.pack('>d', x) for 0.1, -2.5e-300, 2.5

### .float: normal numbers, the largest single and a denormal
file a.s
| .float 1.5, -0.1, 3.4028234663852886e38, 1e-45
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  3f c0 00 00 bd cc cc cd 7f 7f ff ff 00 00 00 01

### .single and .dc.s are the same format as .float
file a.s
| .single -0.1
| .dc.s 1.5
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  bd cc cc cd 3f c0 00 00

### .double: normal numbers
file a.s
| .double 0.1, -2.5e-300
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  3f b9 99 99 99 99 99 9a 81 ba c9 a7 b3 b7 30 2f

### .double: an exact tie between two doubles rounds up
file a.s
| .double 1e23
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  44 b5 2d 02 c7 e1 4a f7

### .double: infinities and not-a-number
file a.s
| .double inf, -Infinity, nan
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  7f f0 00 00 00 00 00 00 ff f0 00 00 00 00 00 00
|   00000010  7f ff ff ff ff ff ff ff

### .dc.x: the 68881 extended format
file a.s
| .dc.x 1.0, -0.1
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  3f ff 00 00 80 00 00 00 00 00 00 00 bf fb 00 00
|   00000010  cc cc cc cc cc cc cc cd

### .dcb.d repeats a double
file a.s
| .dcb.d 2,2.5
| .byte 1
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  40 04 00 00 00 00 00 00 40 04 00 00 00 00 00 00
|   00000010  01 00

### an extended immediate of fmove
# f23c: coprocessor 1, general instruction, source <ea> #imm (mode 7, reg 4);
# 4800: R/M 1, source format 010 (extended), destination fp0, opmode 0 (move).
file a.s
| 	fmove.x #1.5,%fp0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 3c 48 00 3f ff 00 00 c0 00 00 00 00 00 00 00

### negative floating-point immediates in every size
# A minus sign before a floating-point literal is part of it: 4400, 5400,
# 4800 and 4c00 are fmove from single, double, extended and packed decimal
# to fp0 (5438 fcmp.d, 56a2 fadd.d to fp5). Single and double from
# struct.pack('>f'/'>d', x) (-0.0 keeps its sign bit), extended from ext()
# above (ext(-15000000000) -> c020 0000 df84 7580 0000 0000), packed decimal
# in the 68881 layout: 8000 sign of the mantissa, 8010 the same with exponent
# 010 in BCD, then integer digit 1 and fraction digits 5000...
file a.s
| 	fmove.s	#-1.5,%fp0
| 	fmove.s	#-0.0,%fp0
| 	fmove.s	#-2.5e-1,%fp0
| 	fmove.s	#+2.5,%fp0
| 	fmove.d	#-2.25,%fp0
| 	fmove.d	#-0.0,%fp0
| 	fmove.d	#-1.5e10,%fp0
| 	fmove.x	#-1.5,%fp0
| 	fmove.x	#-1.5e10,%fp0
| 	fmove.x	#-0.0,%fp0
| 	fmove.p	#-1.5,%fp0
| 	fmove.p	#-1.5e10,%fp0
| 	fmove.p	#-0.0,%fp0
| 	fcmp.d	#-0.0,%fp0
| 	fadd.d	#-2.25,%fp5
| 	fmove.d	#-(2.25),%fp0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 3c 44 00 bf c0 00 00 f2 3c 44 00 80 00 00 00
|   00000010  f2 3c 44 00 be 80 00 00 f2 3c 44 00 40 20 00 00
|   00000020  f2 3c 54 00 c0 02 00 00 00 00 00 00 f2 3c 54 00
|   00000030  80 00 00 00 00 00 00 00 f2 3c 54 00 c2 0b f0 8e
|   00000040  b0 00 00 00 f2 3c 48 00 bf ff 00 00 c0 00 00 00
|   00000050  00 00 00 00 f2 3c 48 00 c0 20 00 00 df 84 75 80
|   00000060  00 00 00 00 f2 3c 48 00 80 00 00 00 00 00 00 00
|   00000070  00 00 00 00 f2 3c 4c 00 80 00 00 01 50 00 00 00
|   00000080  00 00 00 00 f2 3c 4c 00 80 10 00 01 50 00 00 00
|   00000090  00 00 00 00 f2 3c 4c 00 80 00 00 00 00 00 00 00
|   000000a0  00 00 00 00 f2 3c 54 38 80 00 00 00 00 00 00 00
|   000000b0  f2 3c 56 a2 c0 02 00 00 00 00 00 00 f2 3c 54 00
|   000000c0  c0 02 00 00 00 00 00 00

### negative floating-point immediates in every size, MRI mode
# «0.5»: a fraction after a lone 0 is a floating-point constant here too.
file a.s
| 	fmove.s	#-1.5,fp0
| 	fmove.s	#-0.0,fp0
| 	fmove.s	#-2.5e-1,fp0
| 	fmove.s	#+2.5,fp0
| 	fmove.d	#-2.25,fp0
| 	fmove.d	#-0.0,fp0
| 	fmove.d	#-1.5e10,fp0
| 	fmove.x	#-1.5,fp0
| 	fmove.x	#-1.5e10,fp0
| 	fmove.x	#-0.0,fp0
| 	fmove.p	#-1.5,fp0
| 	fmove.p	#-1.5e10,fp0
| 	fmove.p	#-0.0,fp0
| 	fcmp.d	#-0.0,fp0
| 	fadd.d	#-2.25,fp5
| 	fmove.d	#-(2.25),fp0
| 	fmove.d	#0.5,fp0
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 3c 44 00 bf c0 00 00 f2 3c 44 00 80 00 00 00
|   00000010  f2 3c 44 00 be 80 00 00 f2 3c 44 00 40 20 00 00
|   00000020  f2 3c 54 00 c0 02 00 00 00 00 00 00 f2 3c 54 00
|   00000030  80 00 00 00 00 00 00 00 f2 3c 54 00 c2 0b f0 8e
|   00000040  b0 00 00 00 f2 3c 48 00 bf ff 00 00 c0 00 00 00
|   00000050  00 00 00 00 f2 3c 48 00 c0 20 00 00 df 84 75 80
|   00000060  00 00 00 00 f2 3c 48 00 80 00 00 00 00 00 00 00
|   00000070  00 00 00 00 f2 3c 4c 00 80 00 00 01 50 00 00 00
|   00000080  00 00 00 00 f2 3c 4c 00 80 10 00 01 50 00 00 00
|   00000090  00 00 00 00 f2 3c 4c 00 80 00 00 00 00 00 00 00
|   000000a0  00 00 00 00 f2 3c 54 38 80 00 00 00 00 00 00 00
|   000000b0  f2 3c 56 a2 c0 02 00 00 00 00 00 00 f2 3c 54 00
|   000000c0  c0 02 00 00 00 00 00 00 f2 3c 54 00 3f e0 00 00
|   000000d0  00 00 00 00

### a decimal exponent beyond the power table cannot be converted
file a.s
| .double 1e3000
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: cannot create floating-point number
absent a.o

### a single out of range cannot be converted
file a.s
| .float 1e39
| .float 1e-46
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: cannot create floating-point number
| a.s:2: Error: cannot create floating-point number
absent a.o

### packed-decimal and double immediates with type-letter prefixes
# 4c80: source format 011 (packed decimal), destination fp1; the operand is
# -1.2345600000000000e2 in the 68881 packed layout: sign of the mantissa
# (bit 95), exponent 002 in BCD, integer digit 1, sixteen fraction digits
# 2345600000000000. 5400: source format 101 (double); 1e23 rounded up as above.
file a.s
| 	fmove.p #0p-123.456,%fp1
| 	fmove.d #0d1e23,%fp0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  f2 3c 4c 80 80 02 00 01 23 45 60 00 00 00 00 00
|   00000010  f2 3c 54 00 44 b5 2d 02 c7 e1 4a f7
