#!/usr/bin/env bash
# Installs the Debian packages Vortane needs, skipping those already there.
# Uses sudo when not run as root.
#
#   scripts/install-deps.sh         what building and running the program need
#   scripts/install-deps.sh --bench that and what only the benchmarks need:
#                                   Google Benchmark, an X server to watch
#                                   the program on, and the matplotlib plot
#                                   the start-up bench times beside it
#   scripts/install-deps.sh --test  that and the test tools: sanitizer and
#                                   fuzzer runtimes, GoogleTest, Google
#                                   Benchmark, X servers and window managers,
#                                   and the install and package checkers,
#                                   and the arm64 cross build's compiler,
#                                   :arm64 libraries and qemu (the arm64
#                                   architecture is added to dpkg for them)
set -euo pipefail

build_and_run=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libxau-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev libdecor-0-dev
)
tests=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool weston openbox libx11-dev libxtst-dev libwayland-dev
  xfwm4 mutter sway kwin-x11 kwin-wayland dbus-daemon
  libdecor-0-plugin-1-cairo dbus-x11 pulseaudio pulseaudio-utils
  desktop-file-utils appstream librsvg2-bin lintian dpkg-dev
)
bench=(
  libbenchmark-dev libx11-dev xvfb python3-matplotlib python3-tk
)
# The arm64 cross build of scripts/test-arm64.sh: Debian's cross compiler,
# the target's libraries for the program and its tests, and qemu's
# user-mode emulator to run them.
arm64=(
  crossbuild-essential-arm64 qemu-user-static
  libsdl2-dev:arm64 libfreetype-dev:arm64 libfontconfig-dev:arm64
  libgtest-dev:arm64 libx11-dev:arm64 libpng-dev:arm64 libxtst-dev:arm64
  libxau-dev:arm64 libdecor-0-dev:arm64 libdecor-0-plugin-1-cairo:arm64 libwayland-dev:arm64
)

case "${1:-}" in
  "") packages=("${build_and_run[@]}") ;;
  --bench) packages=("${build_and_run[@]}" "${bench[@]}") ;;
  --test) packages=("${build_and_run[@]}" "${tests[@]}" "${arm64[@]}") ;;
  *) echo "usage: $0 [--bench | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
if [[ " ${missing[*]}" == *:arm64* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${as_root[@]}" dpkg --add-architecture arm64
fi
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
