# The assembler's command line: informational options, option errors and
# their messages and exit statuses. Expected texts are the documented ones.

### usage text on standard output: --help
$ ozm --help
stdout
| Usage: ozm [option...] [asmfile...]
| Options:
| -a[sub-option...]	turn on listings
|   Sub-options [default hls]:
|   d	omit debugging directives
|   h	include high-level source
|   l	include assembly
|   n	omit forms processing
|   s	include symbols
|   =file set listing file name (must be last sub-option)
| -D			produce assembler debugging messages
| --defsym SYM=VAL	define symbol SYM to given value
| -f			skip whitespace and comment preprocessing
| --help			show this message and exit
| -I DIR			add DIR to search list for .include directives
| -J			don't warn about signed overflow
| -K			warn when differences altered for long displacements
| -L			keep local symbols (starting with `L')
| -M,--mri		assemble in MRI compatibility mode
| -nocpp			ignored
| -o OBJFILE		name the object-file output OBJFILE (default a.out)
| -R			fold data section into text section
| --statistics		print maximum bytes and total seconds used
| --version		print assembler version number and exit
| -W			suppress warnings
| -w			ignored
| -X			ignored
| -Z			generate object file even after errors
| 680X0 options:
| -l			use 1 word for refs to undefined symbols [default 2]
| -m68000 | -m68008 | -m68010 | -m68020 | -m68030 | -m68040 | -m68060
|  | -m68302 | -m68331 | -m68332 | -m68333 | -m68340 | -m68360
|  | -mcpu32
| 			specify variant of 680X0 architecture [default 68020]
| -m68881 | -m68882 | -mno-68881 | -mno-68882
| 			target has/lacks floating-point coprocessor
| 			[default yes for 68020, 68030, and cpu32]
| -m68851 | -mno-68851
| 			target has/lacks memory-management unit coprocessor
| 			[default yes for 68020 and up]
| -pic, -k		generate position independent code
| -S			turn jbsr into jsr
| --register-prefix-optional
| 			recognize register names without prefix character

### usage text on standard output: -help
$ ozm -help
stdout contains
| Usage: ozm [option...] [asmfile...]
| Options:
stdout contains
| --register-prefix-optional
| 			recognize register names without prefix character

### usage text on standard output: --he
$ ozm --he
stdout contains
| Usage: ozm [option...] [asmfile...]
| Options:
stdout contains
| --register-prefix-optional
| 			recognize register names without prefix character

### usage text on standard output: -h
$ ozm -h
stdout contains
| Usage: ozm [option...] [asmfile...]
| Options:
stdout contains
| --register-prefix-optional
| 			recognize register names without prefix character

### --version prints the version line once and exits 0
$ ozm --version a.s
stderr
| ZEB assembler version 1.2.0 (m68k-coff)

### -v -v prints the version once; --version after -v adds nothing
$ ozm -v -v --version
stderr
| ZEB assembler version 1.2.0 (m68k-coff)

### --verbose is -v
$ ozm --verbose --verbose --vers
stderr
| ZEB assembler version 1.2.0 (m68k-coff)

### --dump-config prints the configuration lines
$ ozm --dump-config
stderr
| alias = m68k-coff
| canonical = m68k-unknown-coff
| cpu-type = m68k
| dax-target = coff-m68k

### -dump is a unique prefix with one dash
$ ozm -dump
stderr
| alias = m68k-coff
| canonical = m68k-unknown-coff
| cpu-type = m68k
| dax-target = coff-m68k

### --emulation is fatal
$ ozm --emulation=m68kcoff
status 1
stderr
| Assembler messages:
| Fatal error: emulations not handled in this configuration

### --emulation needs its argument
$ ozm --emulation
status 1
stderr
| ozm: option `--emulation' requires an argument

### -K is listed in the usage but not accepted
$ ozm -K
status 1
stderr
| ozm: unrecognized option `-K'

### an ambiguous prefix with two dashes
$ ozm --ver
status 1
stderr
| ozm: option `--ver' is ambiguous

### an ambiguous prefix with one dash
$ ozm -d
status 1
stderr
| ozm: option `-d' is ambiguous

### an argument given to a long option without one, two dashes
$ ozm --mri=yes
status 1
stderr
| ozm: option `--mri' doesn't allow an argument

### an argument given to a long option without one, one dash
$ ozm -statistics=1
status 1
stderr
| ozm: option `-statistics' doesn't allow an argument

### an unknown long option with two dashes keeps its argument text
$ ozm --frobnicate=3
status 1
stderr
| ozm: unrecognized option `--frobnicate=3'

### an unknown short option inside a group
$ ozm -LJx
status 1
stderr
| ozm: illegal option -- x

### a short option needing an argument given last
$ ozm -o
status 1
stderr
| ozm: option requires an argument -- o

### -I needs its argument too
$ ozm -L -I
status 1
stderr
| ozm: option requires an argument -- I

### an invalid listing sub-option is fatal
$ ozm -alx
status 1
stderr
| Assembler messages:
| Fatal error: invalid listing option `x'

### --defsym without "=" is fatal
$ ozm --defsym x
status 1
stderr
| Assembler messages:
| Fatal error: bad defsym; format is --defsym name=value

### --defsym with an empty argument is fatal
$ ozm --defsym=
status 1
stderr
| Assembler messages:
| Fatal error: bad defsym; format is --defsym name=value

### --defsym needs an argument
$ ozm --defsym
status 1
stderr
| ozm: option `--defsym' requires an argument
