#!/usr/bin/env bash
# Stress and soak: random cycles of the real program (start, dialogs, odd
# values, stops, resizes, closes, SIGTERM) on a private virtual X server,
# with every core kept busy, in each build given, without and with a window
# manager (openbox). Prints the seed and the figures of each combination;
# exits nonzero if any cycle failed.
#
# Usage: scripts/stress.sh CYCLES SEED [BUILD...]
#   BUILD: build folders holding a `vortane` binary; build-asan and
#   build-tsan (the default pair) are configured and built here as
#   scripts/test.sh does. The driver itself comes from build-asan.
#   VORTANE_STRESS_WM="none openbox" chooses the window-manager modes.
# A failed cycle replays with
#   build-asan/tests/stress/vortane_stress --program B/vortane --seed SEED --first CYCLE --cycles 1 --verbose
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/stress.sh CYCLES SEED [BUILD...]" >&2; exit 2; }
cycles=$1 seed=$2
shift 2
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build-asan build-tsan)
modes=${VORTANE_STRESS_WM:-none openbox}
scripts/install-deps.sh

jobs=$(nproc)
# build-asan and build-tsan are the presets asan and tsan (CMakePresets.json),
# as scripts/test.sh builds them; any other folder must hold a vortane.
build() {
  local dir=$1
  shift
  case $(basename "$dir") in
    build-asan | build-tsan) ;;
    *)
      [ -x "$dir/vortane" ] || { echo "stress: no $dir/vortane" >&2; exit 2; }
      return
      ;;
  esac
  local preset=${dir##*build-}
  [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build "$dir" -j"$jobs" --target "$@" >"$dir/stress-build.log" 2>&1 ||
    { cat "$dir/stress-build.log" >&2; exit 1; }
}
build build-asan vortane_stress vortane_xvfb
driver=build-asan/tests/stress/vortane_stress
xvfb_tool=build-asan/tests/support/vortane_xvfb
for b in "${builds[@]}"; do build "$b" vortane; done

# The display libraries leak at exit, which says nothing about the
# program; its own leaks are checked by the unit and program tests.
# Reports go to stderr, where the driver reads them.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

wm= busy=() display= driverpid= tailpid=
state=$(mktemp -u)
cleanup() {
  set +e
  [ -z "$driverpid" ] || kill "$driverpid" 2>/dev/null
  [ -z "$tailpid" ] || kill "$tailpid" 2>/dev/null
  [ ${#busy[@]} -eq 0 ] || kill "${busy[@]}" 2>/dev/null
  [ -z "$wm" ] || kill "$wm" 2>/dev/null
  # A session bus started for a program on our display (libdbus's
  # autolaunch, where dbus-launch is installed) would outlive it.
  if [ -n "$display" ]; then
    for p in $(pgrep -x dbus-daemon || true) $(pgrep -x dbus-launch || true); do
      tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "DISPLAY=$display" && kill "$p"
    done
  fi
  wait 2>/dev/null
  "$xvfb_tool" stop "$state" >/dev/null
  rm -f "$state.log"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private server on a free display number (tests/support/xvfb_main.cpp).
"$xvfb_tool" start "$state" --screen 800x600 >/dev/null || { echo "stress: Xvfb did not start" >&2; exit 1; }
display=$(sed -n 's/^display=//p' "$state")
[ -n "$display" ] || { echo "stress: $(sed -n 's/^skip=//p' "$state")" >&2; exit 1; }
export DISPLAY=$display

# Every core busy for the whole run: the program's threads and the X server
# then wait for a core, which is when races between them show.
for _ in $(seq 1 "$jobs"); do
  (while :; do :; done) &
  busy+=($!)
done

echo "stress: seed $seed, $cycles cycles per combination, display $display, $jobs busy loops"
figures=() failed=0
for b in "${builds[@]}"; do
  slow=0 audio=()
  if grep -qa __tsan_init "$b/vortane"; then
    # Under ThreadSanitizer libasound's start (dozens of dlopen/dlclose,
    # each making TSan rescan every module) takes seconds on busy cores,
    # and a close during a first beep waits for it; the ALSA path is left
    # to the other builds and SDL's dummy device stands in here.
    slow=1 audio=(SDL_AUDIODRIVER=dummy)
  fi
  for mode in $modes; do
    args=()
    if [ "$mode" = openbox ]; then
      openbox --sm-disable >/dev/null 2>&1 &
      wm=$!
      args=(--window-manager)
    fi
    echo "== $b, window manager: $mode"
    log=$b/stress-$mode-$seed.log
    : >"$log"  # there before tail looks for it
    status=0
    # In the background, so that a signal to this script is handled (and
    # the driver ended, which takes the program with it) at once.
    env VORTANE_STRESS_SLOW=$slow "${audio[@]}" "$driver" --program "$b/vortane" --cycles "$cycles" --seed "$seed" \
      --out "$b/stress-shots/$mode" "${args[@]}" >>"$log" 2>&1 &
    driverpid=$!
    tail -n +1 -f --pid="$driverpid" "$log" &
    tailpid=$!
    wait "$driverpid" || status=$?
    wait "$tailpid" || true
    driverpid= tailpid=
    [ "$status" -eq 0 ] || failed=1
    summary=$(grep -A3 '^vortane_stress summary' "$log" | tail -n +2 | tr -s ' \n' ' ' || true)
    figures+=("$b, $mode: ${summary:-no summary (the driver failed: status $status)}")
    if [ -n "$wm" ]; then
      kill "$wm" 2>/dev/null
      wait "$wm" 2>/dev/null || true
      wm=
    fi
  done
done

echo "== stress figures, seed $seed, $cycles cycles each"
for f in "${figures[@]}"; do echo "  $f"; done
exit "$failed"
