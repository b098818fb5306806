#!/bin/sh
# Runs a program of the arm64 build under qemu's user-mode emulator; the
# cross build's tests run through it (cmake/Arm64Toolchain.cmake).
#
#   qemu-arm64.sh --run PROGRAM ARGS...
#
# The program sees this script as its argv[0], and VORTANE_QEMU_PROGRAM
# names it, so a program that starts itself again through its argv[0] (a
# test's death test in a fresh process) comes back here with only its
# arguments and runs under qemu again: nothing is registered with the
# kernel to run arm64 programs.
set -eu
if [ "${1:-}" = --run ]; then
  [ $# -ge 2 ] || { echo "usage: $0 --run PROGRAM ARGS..." >&2; exit 2; }
  VORTANE_QEMU_PROGRAM=$(readlink -f "$2")
  export VORTANE_QEMU_PROGRAM
  shift 2
fi
: "${VORTANE_QEMU_PROGRAM:?names no program: run $0 --run PROGRAM ARGS...}"
# -L /: the multiarch loader and C library of libc6:arm64, which the :arm64
# libraries were built against.
exec qemu-aarch64-static -L / -0 "$0" "$VORTANE_QEMU_PROGRAM" "$@"
