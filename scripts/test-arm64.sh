#!/usr/bin/env bash
# Cross-builds Vortane for arm64 in build-arm64 (Release, no sanitizers, no
# benchmarks) with Debian's cross compiler, and runs its tests under qemu's
# user-mode emulator: the unit and program tests, the end-to-end tests of
# the arm64 program on a private Xvfb, and the installation and Debian
# package checks (vortane_..._arm64.deb, lintian). Nothing is registered
# with the kernel: every arm64 program runs as qemu-aarch64-static -L /
# PROGRAM (cmake/Arm64Toolchain.cmake).
#
#   scripts/test-arm64.sh     (the preset arm64 of CMakePresets.json, in build-arm64)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test

jobs=$(nproc)
echo "== build (arm64, Release) in build-arm64"
cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j"$jobs"
echo "== tests (arm64 under qemu): unit, program, installation and package"
ctest --preset arm64 -j"$jobs"
echo "== end-to-end (arm64 under qemu) on Xvfb"
scripts/e2e.sh build-arm64
