#!/usr/bin/env bash
# Installs what is missing, builds a Release tree of its own (build-bench,
# so the program's build/ and the sanitizer trees stay as they are) and
# runs every benchmark: 5 repetitions each, reported as their mean, median
# and spread. Each benchmark reports its ratios as counters.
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
# start-up bench starts a matplotlib script, whose packages only this
# script installs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

bench_packages=(libbenchmark-dev libx11-dev xvfb xdotool python3-matplotlib python3-tk)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

dir=build-bench
filter=${1:-.}
shift || true

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORTANE_TESTS=OFF -DVORTANE_BENCH=ON >/dev/null
cmake --build "$dir"

# A private virtual X server, for the benches that need one when there is
# none.
start_xvfb() {
  local n
  for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then DISPLAY=":$n"; break; fi
  done
  [ -n "${DISPLAY:-}" ] || { echo "bench: no free X display number" >&2; exit 1; }
  Xvfb "$DISPLAY" -screen 0 1920x1080x24 -noreset -nolisten tcp >/tmp/vortane-bench-xvfb.log 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 1 200); do
    DISPLAY=$DISPLAY xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
  done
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
