#!/usr/bin/env bash
# Runs the end-to-end tests of a build on a private virtual X server.
# Usage: scripts/e2e.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}

display=
for n in $(seq 91 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "e2e: no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/tmp/vortane-xvfb.log 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true' EXIT
# Ready once it answers a request, not merely once its socket exists.
for _ in $(seq 1 200); do
  DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done

# The program's own leaks are checked by the unit and program tests; here
# the display and audio libraries it loads would only add noise.
export ASAN_OPTIONS=detect_leaks=0
DISPLAY=$display ctest --test-dir "$build" --output-on-failure -L e2e "${@:2}"
