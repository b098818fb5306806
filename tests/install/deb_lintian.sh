#!/usr/bin/env bash
# Builds the Debian package with cpack and checks it: lintian finds no error
# and no warning beyond the few listed below, the version is the
# changelog's, and the dependencies include what the program loads at run
# time.
# Usage: deb_lintian.sh BUILD_DIR OUT_DIR VERSION CHANGELOG
set -euo pipefail
build=$1 out=$2 version=$3 changelog=$4
for tool in cpack lintian dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: scripts/install-deps.sh --test installs it" >&2; exit 1; }
done

rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out"
debs=("$out"/vortane_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "expected one vortane .deb in $out" >&2; exit 1; }
deb=${debs[0]}

status=0
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Version) == "$version" ]] || { echo "package version $(field Version), expected $version"; status=1; }
top=$(sed -n '1s/^vortane (\([^)]*\)).*/\1/p' "$changelog")
[[ $top == "$version" ]] || { echo "the changelog's newest entry is $top, the package $version: add an entry"; status=1; }
depends=$(field Depends)
echo "Depends: $depends"
for package in libsdl2-2.0-0 libfreetype6 libfontconfig1 libc6 fonts-dejavu-core; do
  grep -q "\b$package\b" <<<"$depends" || { echo "Depends lacks $package"; status=1; }
done

# initial-upload-closes-no-bugs: the first Debian upload of a package
# closes its ITP bug; this package is not uploaded to Debian, there is none.
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  --info --display-info --pedantic "$deb" || { echo "lintian rejects $deb"; status=1; }
[[ $status == 0 ]] && echo "$deb passes lintian"
exit $status
