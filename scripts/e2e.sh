#!/usr/bin/env bash
# Runs the end-to-end tests of a build. Their CTest fixture starts a private
# Xvfb before them and stops it afterwards, so this is plain ctest too.
# Usage: scripts/e2e.sh BUILD_DIR [more ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
[ -f "$build/CTestTestfile.cmake" ] || { echo "e2e: $build is no configured build folder" >&2; exit 2; }
exec ctest --test-dir "$build" --output-on-failure -L e2e "${@:2}"
