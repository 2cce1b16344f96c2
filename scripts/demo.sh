#!/usr/bin/env bash
# Sets up and builds, then assembles the examples: the 68000 program with its
# listing and the headers, relocations and symbols of its object, then the
# data-only example with its whole object.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
echo "== ozm -m68000 -al -o build/hello.o examples/hello.s"
build/bin/ozm -m68000 -al -o build/hello.o examples/hello.s
echo "== ozdump -h -r -y build/hello.o"
build/bin/ozdump -h -r -y build/hello.o
echo "== ozm -o build/data.o examples/data.s && ozdump build/data.o"
build/bin/ozm -o build/data.o examples/data.s
build/bin/ozdump build/data.o
