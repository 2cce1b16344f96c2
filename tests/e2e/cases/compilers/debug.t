# -g: COFF line numbers, counted from each function's first line, through
# ozm's .def/.ln records.

### -g gives a line-number entry for each statement line of a function
file ml.c
| int g;
| int f(int x)
| {
|   g = x;
|   if (x > 3)
|     g += 7;
|   return g * 3;
| }
| static int h(int y) { return y + 1; }
| int k(int z) { return h(z); }
$ vyr -g -O0 -c ml.c
# Line 1 of f is source line 3 (its opening brace): the statements on lines
# 4 to 7 are entries 2 to 5. k (written before h) and h are one line each.
$ ozdump ml.o
stdout contains glob
| section 1 line numbers (.text)
|   ?0] function: symbol * (f)
|   ?1] address: 0x00000000, line: 1
|   ?2] address: 0x*, line: 2
|   ?3] address: 0x*, line: 3
|   ?4] address: 0x*, line: 4
|   ?5] address: 0x*, line: 5
|   ?6] function: symbol * (k)
|   ?7] address: 0x*, line: 1
|   ?8] function: symbol * (h)
|   ?9] address: 0x*, line: 1
| symbols
$ ozdump ml.o
# f is external (class 2), h static (class 3); .bf records the first line.
stdout contains glob
| *] name: f, value: 0x00000000, section: 1 (.text), type: 0x0024, class: 2 (external), aux: 1
| *] aux tag index: 0, function size: *, line pointer: *, end index: *, tv index: 0
| *] name: .bf, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 101 (function), aux: 1
| *] aux tag index: 0, line number: 3, size: 0, dimensions: 0 0 0 0, tv index: 0
$ ozdump ml.o
stdout contains glob
| *] name: h, value: 0x*, section: 1 (.text), type: 0x0024, class: 3 (static), aux: 1
$ vyr -g -O2 -m68000 -c ml.c
exists ml.o

### without -g no line numbers
file a.c
| int f(int x) { return x; }
$ vyr -c a.c
$ ozdump a.o
stdout contains
| line numbers: none
