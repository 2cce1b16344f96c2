#!/usr/bin/env bash
# Sets up, builds and runs every test; then does the same in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and gives each fuzz target
# a short run (fuzz/run.sh ci), which fails on any finding.
# Usage: scripts/test.sh [--no-sanitize]   (skips both)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

# The first round also builds newlib with the tool chain, for the library
# variants its tests use (README.md, "The C library: newlib").
scripts/setup.sh build -DVYR_NEWLIB=ON -DVYR_NEWLIB_MULTILIBS=m68000,m68020,m68881
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${1:-}" != "--no-sanitize" ]; then
  scripts/setup.sh build-sanitize -DTOOLCHAIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
  fuzz/run.sh ci 40
fi
