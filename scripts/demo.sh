#!/usr/bin/env bash
# Sets up and builds, installs the tool chain into build/toolchain, compiles,
# links and runs the C example with it under qemu-m68k, then assembles the assembly examples: the 68000 program with its
# listing and the headers, relocations and symbols of its object, then the
# data-only example with its whole object.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
cmake --install build --prefix build/toolchain >/dev/null
echo "== build/toolchain/bin/vyr -m68020 -O2 examples/hello.c -o build/hello && qemu-m68k build/hello"
build/toolchain/bin/vyr -m68020 -O2 examples/hello.c -o build/hello
qemu-m68k build/hello
echo "== ozm -m68000 -al -o build/hello.o examples/hello.s"
build/bin/ozm -m68000 -al -o build/hello.o examples/hello.s
echo "== ozdump -h -r -y build/hello.o"
build/bin/ozdump -h -r -y build/hello.o
echo "== ozm -o build/data.o examples/data.s && ozdump build/data.o"
build/bin/ozm -o build/data.o examples/data.s
build/bin/ozdump build/data.o
