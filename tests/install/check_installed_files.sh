#!/usr/bin/env bash
# Checks what an installation holds: the program, and a desktop file, a
# metainfo file, icons and a manual that agree with it and with each other.
# Usage: check_installed_files.sh SOURCE_DIR APP_ID BINDIR DATADIR MANDIR DOCDIR
# (the directories as installed, DESTDIR included)
set -uo pipefail
src=$1 id=$2 bindir=$3 datadir=$4 mandir=$5 docdir=$6
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The program.
program=$bindir/vortane
if [[ -x $program && $(head -c4 "$program" | od -An -tx1 | tr -d ' \n') == 7f454c46 ]]; then
  ok "$program is an executable ELF file"
else
  fail "$program is missing, not executable or not an ELF file"
fi

# The desktop entry starts that program and names the icon and window class.
desktop=$datadir/applications/$id.desktop
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
if [[ -f $desktop ]]; then
  exec_word=$(key Exec | cut -d' ' -f1)
  [[ -x $bindir/$exec_word ]] && ok "Exec=$exec_word is installed in $bindir" || fail "Exec=$exec_word is not a program in $bindir"
  [[ $(key Icon) == "$id" ]] && ok "Icon=$id" || fail "Icon=$(key Icon), expected $id"
  [[ $(key StartupWMClass) == "$id" ]] && ok "StartupWMClass=$id" || fail "StartupWMClass=$(key StartupWMClass), expected $id"
else
  fail "no desktop file $desktop"
fi

# The metainfo launches that desktop file and shows the README's screenshots.
metainfo=$datadir/metainfo/$id.metainfo.xml
if [[ -f $metainfo ]]; then
  grep -q "<id>$id</id>" "$metainfo" && ok "metainfo id $id" || fail "metainfo id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" &&
    ok "metainfo launches $id.desktop" || fail "metainfo does not launch $id.desktop"
  shots=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
  readme_shots=$(sed -n 's|^!\[[^]]*\](docs/\([^)]*\.png\))$|\1|p' "$src/README.md")
  [[ -n $readme_shots ]] || fail "found no screenshots in README.md"
  for name in $readme_shots; do
    grep -qx "https://.*/$name" <<<"$shots" && ok "metainfo shows $name" || fail "metainfo has no https image for $name"
  done
  [[ $(wc -l <<<"$shots") == $(wc -w <<<"$readme_shots") ]] || fail "metainfo images ($shots) are not the README's ($readme_shots)"
else
  fail "no metainfo file $metainfo"
fi

# Icons: the SVG and every committed PNG, each of the size its folder names.
hicolor=$datadir/icons/hicolor
svg=$hicolor/scalable/apps/$id.svg
grep -q '<svg' "$svg" 2>/dev/null && ok "scalable icon $svg" || fail "no SVG icon at $svg"
committed=$(cd "$src/data/icons/hicolor" && find . -name "$id.png" | sort)
installed=$(cd "$hicolor" 2>/dev/null && find . -name "$id.png" | sort)
[[ $committed == "$installed" ]] || fail "installed PNG icons ($installed) are not the committed ones ($committed)"
for size in 16 32 48 64 128 256; do
  grep -q "^./${size}x${size}/" <<<"$installed" || fail "no ${size}x${size} icon"
done
for png in $installed; do
  file=$hicolor/${png#./}
  want=${png#./}
  want=${want%%/*}
  signature=$(head -c8 "$file" | od -An -tx1 | tr -d ' \n')
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$file")"
  width=$(( (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3] ))
  height=$(( (b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7] ))
  if [[ $signature == 89504e470d0a1a0a && ${width}x${height} == "$want" ]]; then
    ok "$want icon"
  else
    fail "$file is not a $want PNG (signature $signature, ${width}x${height})"
  fi
done

# The manual: compressed, section 1, with the sections a reader looks for.
man=$mandir/man1/vortane.1.gz
if gzip -t "$man" 2>/dev/null; then
  text=$(gzip -dc "$man")
  grep -q '^\.TH VORTANE 1 ' <<<"$text" && ok "manual vortane(1)" || fail "$man has no .TH VORTANE 1 line"
  for section in NAME SYNOPSIS DESCRIPTION MENUS DIALOGS KEYS ENVIRONMENT 'EXIT STATUS'; do
    grep -Eq "^\.SH \"?$section\"?\$" <<<"$text" || fail "the manual has no $section section"
  done
  for word in DISPLAY WAYLAND_DISPLAY Alt+F4 F10; do
    grep -q "$word" <<<"$text" || fail "the manual does not mention $word"
  done
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
    [[ -z $warnings ]] && ok "the manual formats without warnings" || fail "man warns: $warnings"
  fi
else
  fail "no gzip-compressed manual at $man"
fi

# The copyright notice; the Debian changelog belongs to the package only.
[[ -s $docdir/copyright ]] && ok "copyright notice" || fail "no copyright file in $docdir"
[[ ! -e $docdir/changelog.Debian.gz ]] && ok "no Debian changelog outside the package" ||
  fail "a plain installation holds the Debian changelog"

echo "$failures failed"
[[ $failures == 0 ]]
