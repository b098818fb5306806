#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# with AddressSanitizer + UndefinedBehaviorSanitizer, and with
# ThreadSanitizer. Then the parser's fuzzer for a bounded time, the
# end-to-end tests of the real program on a virtual X server, the
# installation and Debian package of a release build (which also runs the
# program under tight limits of descriptors and memory), and an arm64 cross
# build whose unit, program, end-to-end and package tests run under qemu
# (scripts/test-arm64.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# The build flavours are the presets of CMakePresets.json.
suite() {
  local preset=$1
  echo "== build ($preset) in build-$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  echo "== tests ($preset)"
  ctest --preset "$preset" -j"$jobs"
}

suite asan
suite tsan

echo "== fuzzing the parameter parser"
scripts/fuzz.sh

echo "== end-to-end on Xvfb"
scripts/e2e.sh build-asan

echo "== installation, Debian package and resource limits (release build in build-rel)"
cmake --preset checks >/dev/null
cmake --build --preset checks -j"$jobs"
ctest --preset checks -j"$jobs"

echo "== arm64: cross build, its tests under qemu, its Debian package"
scripts/test-arm64.sh

echo "== stress on Xvfb with busy cores"
scripts/stress.sh 20 "$(date -u +%Y%m%d)"  # bounded stress, 20 cycles a build and mode; the seed is the UTC date
