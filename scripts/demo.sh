#!/usr/bin/env bash
# Sets up and builds, then assembles the examples and shows the objects.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
for example in examples/*.s; do
  object=build/$(basename "${example%.s}").o
  echo "== ozm -o $object $example"
  build/bin/ozm -o "$object" "$example"
  build/bin/ozdump "$object"
done
