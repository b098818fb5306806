#!/usr/bin/env bash
# Installs a build into an empty DESTDIR, the way a packager or a user with
# `cmake --install` does, so the other install tests look at exactly what
# an installation holds.
# Usage: install_into.sh BUILD_DIR DESTDIR
set -euo pipefail
build=$1 root=$2
rm -rf "$root"
mkdir -p "$root"
DESTDIR=$root cmake --install "$build"
