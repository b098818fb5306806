#!/usr/bin/env bash
# Installs the Debian packages Vortane needs, skipping those already there.
# Uses sudo when not run as root.
#
#   scripts/install-deps.sh         what building and running the program need
#   scripts/install-deps.sh --test  that and the test tools: sanitizer and
#                                   fuzzer runtimes, GoogleTest, Google
#                                   Benchmark, X servers and window managers,
#                                   and the install and package checkers
set -euo pipefail

build_and_run=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libxau-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
)
tests=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool weston openbox libx11-dev libpng-dev libxtst-dev
  libdecor-0-plugin-1-cairo dbus-x11 pulseaudio pulseaudio-utils
  desktop-file-utils appstream librsvg2-bin lintian dpkg-dev
)

case "${1:-}" in
  "") packages=("${build_and_run[@]}") ;;
  --test) packages=("${build_and_run[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [--test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
