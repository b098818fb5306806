#!/usr/bin/env bash
# Holds the soft double-extended type (draw/x87) against the x87 itself, at
# length: every operation the runs use on VORTANE_X87_PAIRS drawn operands
# (default 10 million an operation), each result compared bit for bit with
# the hardware's. The test command runs the same test on 200000. Builds it
# in the release tree with tests, build-rel/ (preset checks); x86 only.
#
#   scripts/x87-proof.sh [SEED]     SEED picks other draws (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
case $(uname -m) in
  x86_64|i?86) ;;
  *) echo "x87-proof: the comparison needs an x87 (x86), not $(uname -m)" >&2; exit 2 ;;
esac
seed=${1:-1}
[[ $seed =~ ^[0-9]+$ ]] || { echo "x87-proof: SEED must be a whole number, not '$seed'" >&2; exit 2; }
scripts/install-deps.sh --test

out=build-rel  # the release build with tests (preset checks)
cmake --preset checks >/dev/null
cmake --build --preset checks -j"$(nproc)" --target x87_test
echo "== ${VORTANE_X87_PAIRS:-10000000} draws an operation, seed $seed"
VORTANE_X87_PAIRS=${VORTANE_X87_PAIRS:-10000000} VORTANE_X87_SEED=$seed \
  "$out/tests/x87/x87_test" --gtest_filter='Ops/AgainstTheX87.*' --gtest_brief=1
