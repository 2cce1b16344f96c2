#!/usr/bin/env bash
# Sets up and builds, then assembles the example program and shows the result.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
set -x
build/bin/ozm --version
build/bin/ozm -o build/hello.o examples/hello.s
