#!/usr/bin/env bash
# Runs the end-to-end tests of a build. Their CTest fixtures start private
# Xvfb servers (and the desktops on them) before them and stop them
# afterwards, so this is plain ctest too.
# Usage: scripts/e2e.sh BUILD_DIR [more ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
[ -f "$build/CTestTestfile.cmake" ] || { echo "e2e: $build is no configured build folder" >&2; exit 2; }
# The desktops of the matrix each have a server of their own and run side
# by side; the tests that share the one server run alone (RUN_SERIAL).
exec ctest --test-dir "$build" --output-on-failure -L e2e -j"${VORTANE_E2E_JOBS:-4}" "${@:2}"
