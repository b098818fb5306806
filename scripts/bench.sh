#!/usr/bin/env bash
# Installs what is missing, builds a Release tree of its own (build-bench,
# the preset bench, so the program's build/ and the sanitizer trees stay as
# they are) and runs every benchmark: 5 repetitions each, reported as their
# mean, median and spread. Each benchmark reports its ratios as counters.
#
#   scripts/bench.sh                  # all of them
#   scripts/bench.sh compress         # only those whose name matches
#   scripts/bench.sh Run --benchmark_repetitions=9
#
# The first argument is a Google Benchmark filter (a regular expression on
# the names), given to every bench binary; further arguments go to them as
# they are. The start-up bench and the SDL half of the present bench need
# an X server: without DISPLAY they run on a private Xvfb of 1920x1080.
# The memory bench starts servers of its own. Beside the program the
# start-up bench starts a matplotlib script, whose packages only the
# benches need (scripts/install-deps.sh --bench installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench

dir=build-bench
filter=${1:-.}
shift || true

cmake --preset bench >/dev/null
cmake --build --preset bench

# A private virtual X server, for the benches that need one when there is
# none (tests/support/xvfb_main.cpp).
state=
start_xvfb() {
  state=$(mktemp -u)
  trap '"$dir/tests/support/vortane_xvfb" stop "$state" >/dev/null; rm -f "$state.log"' EXIT
  "$dir/tests/support/vortane_xvfb" start "$state" --screen 1920x1080 >/dev/null ||
    { echo "bench: Xvfb did not start" >&2; exit 1; }
  DISPLAY=$(sed -n 's/^display=//p' "$state")
  export DISPLAY
}

for bench in "$dir"/bench/*_bench; do
  # Binaries with nothing that matches are left out.
  [ -n "$("$bench" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null)" ] || continue
  case "${bench##*/}" in
    startup_bench | present_bench) [ -n "${DISPLAY:-}" ] || start_xvfb ;;
  esac
  echo "== ${bench##*/}"
  "$bench" --benchmark_filter="$filter" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
done
