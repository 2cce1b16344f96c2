#!/usr/bin/env bash
# Installs what the build and the tests need (on a Debian machine), then
# configures and builds. Usage: scripts/setup.sh [build-dir] [extra cmake args]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true

need=()
for pkg in clang clang-19 cmake ninja-build libgtest-dev python3 python3-capstone llvm-19 qemu-user srecord \
           qemu-system-misc newlib-source make xz-utils libclang-rt-19-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y "${need[@]}"
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ "$@"
cmake --build "$build"
