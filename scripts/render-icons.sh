#!/usr/bin/env bash
# Renders the PNG icons of the hicolor theme from the SVGs in data/icons with
# rsvg-convert (Debian package librsvg2-bin). The PNGs are committed, so a
# build needs no SVG renderer; run this after changing an SVG.
#
#   scripts/render-icons.sh          writes the PNGs
#   scripts/render-icons.sh --check  renders into a temporary folder and fails
#                                    if a committed PNG differs or is missing
set -euo pipefail
cd "$(dirname "$0")/.."

id=org.vortane.Vortane
icons=data/icons
scalable=$icons/hicolor/scalable/apps/$id.svg
# Up to 32 pels the points and one-pel lines of the full drawing blur into
# grey, so those sizes come from a bolder drawing.
small=$icons/$id-small.svg
sizes=(16 32 48 64 128 256)

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
command -v rsvg-convert >/dev/null || { echo "render-icons: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2; exit 1; }

out=$icons/hicolor
if [[ $check == 1 ]]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi

stale=0
for size in "${sizes[@]}"; do
  svg=$scalable
  (( size <= 32 )) && svg=$small
  png=$size"x"$size/apps/$id.png
  mkdir -p "$out/$(dirname "$png")"
  rsvg-convert --width "$size" --height "$size" --output "$out/$png" "$svg"
  if [[ $check == 1 ]] && ! cmp -s "$out/$png" "$icons/hicolor/$png"; then
    echo "render-icons: $icons/hicolor/$png is missing or differs from $svg" >&2
    stale=1
  fi
done
if [[ $check == 1 ]]; then
  # No PNG in the theme that this script does not make.
  made=$(cd "$out" && find . -name '*.png' | sort)
  committed=$(cd "$icons/hicolor" && find . -name '*.png' | sort)
  if [[ $made != "$committed" ]]; then
    echo "render-icons: the committed PNGs are not the rendered sizes:" >&2
    diff <(echo "$made") <(echo "$committed") >&2 || true
    stale=1
  fi
  [[ $stale == 0 ]] || { echo "render-icons: run scripts/render-icons.sh and commit the PNGs" >&2; exit 1; }
  echo "render-icons: all ${#sizes[@]} PNGs match their SVGs"
fi
