# Informational options: -dump*, -print-*, -v and the version lines.

### -dumpversion and -dumpmachine exit before inputs are looked at
$ vyr -dumpversion nothere.c
stdout
| 1.2.0
$ vyr -dumpmachine
stdout
| m68k
$ vyr -b m68k-other -dumpmachine
stdout
| m68k-other
$ vyr -dumpmachine -b m68k-other
stdout
| m68k

### -v alone prints the version line only
$ vyr -v
stderr
| vyr version 1.2.0
$ vyr -V 2.0 -v
stderr
| vyr driver version 1.2.0 executing vyr version 2.0

### -dumpspecs prints the built-in named specs
$ vyr -dumpspecs
stdout contains
| *asm_final:
|
|
| *vorp:
stdout contains
| *predefines:
| -Dmc68000
|
| *cross_compile:
| 1
|
| *multilib:

### -print-search-dirs with the built-in directories
$ vyr -print-search-dirs
stdout glob
| install: /vyr/lib/m68k/1_2_0/
| programs: */lib/vyr/m68k/1_2_0/;*/lib/vyr/m68k/;*/bin/m68k/1_2_0/;*/bin/;/vyr/lib/m68k/1_2_0/;/vyr/lib/m68k/;/usr/lib/vyr/m68k/1_2_0/;/usr/lib/vyr/m68k/;/vyr/m68k/bin/m68k/1_2_0/;/vyr/m68k/bin/
| libraries: */lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;/usr/lib/vyr/m68k/1_2_0/;/vyr/m68k/lib/m68k/1_2_0/;/vyr/m68k/lib/
$ vyr -b m68k-coff -V 3.1 -print-search-dirs
stdout glob
| install: /vyr/lib/m68k-coff/3.1/
| programs: */lib/vyr/m68k-coff/3.1/;*/lib/vyr/m68k-coff/;*/bin/m68k-coff/3.1/;*/bin/;/vyr/lib/m68k-coff/3.1/;/vyr/lib/m68k-coff/;/usr/lib/vyr/m68k-coff/3.1/;/usr/lib/vyr/m68k-coff/;/vyr/m68k-coff/bin/m68k-coff/3.1/;/vyr/m68k-coff/bin/
| libraries: */lib/vyr/m68k-coff/3.1/;/vyr/lib/m68k-coff/3.1/;/usr/lib/vyr/m68k-coff/3.1/;/vyr/m68k-coff/lib/m68k-coff/3.1/;/vyr/m68k-coff/lib/

### environment prefixes come before the built-in ones
env COMPILER_PATH=/c1;;/c2/
env VYR_EXEC_PREFIX=/ep/
env LIBRARY_PATH=/ignored
$ vyr -print-search-dirs
stdout glob
| install: /vyr/lib/m68k/1_2_0/
| programs: /ep/m68k/1_2_0/;/ep/;/c1/m68k/1_2_0/;/c1/;./m68k/1_2_0/;./;/c2/m68k/1_2_0/;/c2/;*/lib/vyr/m68k/1_2_0/;*/lib/vyr/m68k/;*/bin/m68k/1_2_0/;*/bin/;/vyr/lib/m68k/1_2_0/;/vyr/lib/m68k/;/usr/lib/vyr/m68k/1_2_0/;/usr/lib/vyr/m68k/;/vyr/m68k/bin/m68k/1_2_0/;/vyr/m68k/bin/
| libraries: /ep/m68k/1_2_0/;/ep/;*/lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;/usr/lib/vyr/m68k/1_2_0/;/vyr/m68k/lib/m68k/1_2_0/;/vyr/m68k/lib/

### -B prefixes: the later one first
$ vyr -B/b1/ -B /b2/ -print-search-dirs
stdout glob
| install: /vyr/lib/m68k/1_2_0/
| programs: /b2/m68k/1_2_0/;/b2/;/b1/m68k/1_2_0/;/b1/;*/lib/vyr/m68k/1_2_0/;*/lib/vyr/m68k/;*/bin/m68k/1_2_0/;*/bin/;/vyr/lib/m68k/1_2_0/;/vyr/lib/m68k/;/usr/lib/vyr/m68k/1_2_0/;/usr/lib/vyr/m68k/;/vyr/m68k/bin/m68k/1_2_0/;/vyr/m68k/bin/
| libraries: /b2/m68k/1_2_0/;/b2/;/b1/m68k/1_2_0/;/b1/;*/lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;/usr/lib/vyr/m68k/1_2_0/;/vyr/m68k/lib/m68k/1_2_0/;/vyr/m68k/lib/

### -print-multi-lib and -print-multi-directory
$ vyr -print-multi-lib
stdout
| .;
| m68000;@m68000
| m68020;@m68020
| m68881;@m68881
| msoft-float;@msoft-float
| m68000/m68881;@m68000@m68881
| m68000/msoft-float;@m68000@msoft-float
| m68020/m68881;@m68020@m68881
| m68020/msoft-float;@m68020@msoft-float
$ vyr -print-multi-directory
stdout
| .
$ vyr -m68332 -print-multi-directory
stdout
| m68000
$ vyr -m68020 -msoft-float -print-multi-directory
stdout
| m68020/msoft-float
$ vyr -m68000 -m68020 -print-multi-directory
stdout
| .

### -print-file-name and -print-prog-name
file lib/libc.a
| archive
file lib/m68000/libc.a
| archive
$ vyr -print-file-name=libc.a
stdout
| libc.a
$ vyr -B$TMP/lib/ -print-file-name=libc.a
stdout glob
| */lib/libc.a
$ vyr -B$TMP/lib/ -m68000 -print-file-name=libc.a
stdout glob
| */lib/m68000/libc.a
$ vyr -B$TMP/lib/ -print-libvyr-file-name
stdout
| libvyr.a
$ vyr -print-prog-name=vorp
stdout glob
| */lib/vyr/m68k/1_2_0/vorp
$ vyr -B$BIN/standins/ -print-prog-name=vorp
stdout glob
| */standins/vorp
