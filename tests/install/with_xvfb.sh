#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb, picked free by the
# server itself (-displayfd), and stops the server afterwards.
# Usage: with_xvfb.sh COMMAND ARGS...
set -euo pipefail
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --test installs it" >&2; exit 1; }
done

tmp=$(mktemp -d)
xvfb=
stop() {
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap stop EXIT

# -noreset: the server stays as it is when its last client goes.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
# The number arrives once the server listens.
for _ in $(seq 1 200); do
  [[ -s $tmp/display ]] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb ended:" >&2; cat "$tmp/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
display=:$(head -n1 "$tmp/display")
[[ $display != : ]] || { echo "Xvfb gave no display number" >&2; exit 1; }
# Listening is not yet answering: wait for a reply to a request.
for _ in $(seq 1 200); do
  DISPLAY=$display xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
DISPLAY=$display xdotool getdisplaygeometry >/dev/null || { echo "Xvfb on $display does not answer" >&2; exit 1; }

# X11 only: a Wayland compositor of the session running the tests must not
# be picked instead.
status=0
env -u WAYLAND_DISPLAY DISPLAY="$display" "$@" || status=$?
exit $status
