# A damaged spec in a specs file is the user's mistake: the message says what
# is wrong, names the file and the line of the spec's entry, and the run ends
# with status 1 and no temporary file left.

### a multilib entry without its ;
file conf/specs
| *multilib:
| . m68000
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:1: multilib entry without its space or its ; (in the spec "multilib")

### -print-multi-lib reads the same list
file conf/specs
| *lib:
| -lq
|
| *multilib:
| m68000
$ vyr -B$TMP/conf/ -print-multi-lib
status 1
stderr glob
| vyr: */conf/specs:4: multilib entry without its space or its ; (in the spec "multilib")

### a conditional without : or } in the asm spec
file conf/specs
| *lib:
| -lq
|
| *asm:
| %{m68000
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:4: spec conditional without : or } (in the spec "asm")

### a conditional body without its } in a language row
file conf/specs
| .zz:
| ozm %{c:-x
file a.zz
| nop
$ vyr -B$TMP/conf/ -c a.zz
status 1
stderr glob
| vyr: */conf/specs:1: spec conditional body without its } (in the spec ".zz")

### an unknown escape in a spec inserted by name
file conf/specs
| *zz_extra:
| %q
|
| .zz:
| ozm %(zz_extra) %i
file a.zz
| nop
$ vyr -B$TMP/conf/ -c a.zz
status 1
stderr glob
| vyr: */conf/specs:1: unknown spec escape %q (in the spec "zz_extra")

### a suffix conditional without a body, a | with a suffix test, %W and %x without {
file conf/specs
| .za:
| ozm %{.s}
|
| .zb:
| ozm %{|.s:x}
|
| .zc:
| ozm %Wo
|
| .zd:
| ozm %x-lm
file a.za
| nop
file a.zb
| nop
file a.zc
| nop
file a.zd
| nop
$ vyr -B$TMP/conf/ -c a.za
status 1
stderr glob
| vyr: */conf/specs:1: spec suffix conditional without a body (in the spec ".za")
$ vyr -B$TMP/conf/ -c a.zb
status 1
stderr glob
| vyr: */conf/specs:4: spec conditional combines | with a suffix test (in the spec ".zb")
$ vyr -B$TMP/conf/ -c a.zc
status 1
stderr glob
| vyr: */conf/specs:7: spec escape %W not followed by { (in the spec ".zc")
$ vyr -B$TMP/conf/ -c a.zd
status 1
stderr glob
| vyr: */conf/specs:10: spec escape %x not followed by { (in the spec ".zd")

### the link command, after the compilations ran
file conf/specs
| *link_command:
| zelk %q
file a.s
| nop
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -B$TMP/conf/ a.s
status 1
stderr glob
| vyr: */conf/specs:1: unknown spec escape %q (in the spec "link_command")
nofiles tmp/cc*

### a spec that inserts itself
file conf/specs
| *asm:
| %a
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:1: specs nested too deeply (does a spec insert itself?) (in the spec "asm")

### a spec that inserts itself through a built-in one
# %G inserts the built-in libvyr spec before %a inserts asm again, so the
# depth runs out inside libvyr: the message names asm, the spec from the
# file that inserted it.
file conf/specs
| *asm:
| %G%a
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:1: specs nested too deeply (does a spec insert itself?) (in the spec "asm")

### two named specs that insert each other
file conf/specs
| *zz_one:
| %(zz_two)
|
| *zz_two:
| %(zz_one)
|
| .zz:
| ozm %(zz_one)
file a.zz
| nop
$ vyr -B$TMP/conf/ -c a.zz
status 1
stderr glob
| vyr: */conf/specs:4: specs nested too deeply (does a spec insert itself?) (in the spec "zz_two")

### conditionals nested more than 200 deep
file conf/specs
| .zz:
| ozm %{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:%{c:x}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
file a.zz
| nop
$ vyr -B$TMP/conf/ -c a.zz
status 1
stderr glob
| vyr: */conf/specs:1: specs nested too deeply (does a spec insert itself?) (in the spec ".zz")

### a nameless entry is a language row for every input and the link command
file conf/specs
| *lib:
| -lq
|
| :ozm %.
file a.c
| int a;
$ vyr -B$TMP/conf/ -c a.c
status 1
stderr glob
| vyr: */conf/specs:4: unknown spec escape %.

### an entry name without its colon names the file and the entry's line
file conf/specs
| *lib:
| -lq
|
| *asm
| %a
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:4: specs file malformed after 15 characters

### an entry without its text at the end of the file
file conf/specs
| *lib:
| -lq
|
| *asm:
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:4: specs file malformed after 17 characters
