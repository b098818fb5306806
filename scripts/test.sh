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

# Sanitizer builds: light optimisation and line tables only, which keeps
# the two builds quick on small machines and the reports readable.
suite() {
  local dir=$1 sanitize=$2
  shift 2
  echo "== build ($sanitize) in $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVORTANE_SANITIZE="$sanitize" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== tests ($sanitize)"
  ctest --test-dir "$dir" -j"$jobs" --output-on-failure --label-exclude e2e
}

suite build-asan address,undefined,float-cast-overflow,float-divide-by-zero
suite build-tsan thread -DVORTANE_BENCH=OFF -DVORTANE_THREADED_TESTS_ONLY=ON

echo "== fuzzing the parameter parser"
scripts/fuzz.sh

echo "== end-to-end on Xvfb"
scripts/e2e.sh build-asan

echo "== installation, Debian package and resource limits (release build in build-rel)"
cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTANE_BENCH=OFF >/dev/null
cmake --build build-rel -j"$jobs" --target install_checks e2e_limits_test e2e_screen_depth_test
ctest --test-dir build-rel -j"$jobs" --output-on-failure -L 'install|package|e2e_limits|e2e_depth'

echo "== arm64: cross build, its tests under qemu, its Debian package"
scripts/test-arm64.sh build-arm64

echo "== stress on Xvfb with busy cores"
scripts/stress.sh 20 "$(date -u +%Y%m%d)"  # bounded stress, 20 cycles a build and mode; the seed is the UTC date
