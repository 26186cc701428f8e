#!/bin/sh
# Installs into a temporary prefix, moves the prefix elsewhere and plays a headless run from
# there with the source tree out of reach: the installed game must need nothing but its prefix.
# Usage: install_run.sh CMAKE BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 build=$2 src=$3 version=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_run: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fail "install failed"; }
cp -a "$tmp/first" "$tmp/moved"
rm -rf "$tmp/first"
p=$tmp/moved
game=$p/bin/teka-ria
data=$p/share/teka-ria

[ -x "$game" ] || fail "no $game"
for d in assets content; do [ -f "$data/$d/.teka-data" ] || fail "no $data/$d"; done
[ -f "$data/assets/icon.png" ] || fail "no window icon in $data/assets"
[ ! -e "$data/content/src" ] || fail "the generators' sources were installed"
for size in 48 64 128 256; do
  icon=$p/share/icons/hicolor/${size}x$size/apps/teka-ria.png
  [ -f "$icon" ] || fail "no $icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')
  [ "$dims" = "${size}x$size" ] || fail "$icon is $dims"
done
[ "$("$game" --version)" = "teka-ria $version" ] || fail "--version says \"$("$game" --version)\", not teka-ria $version"

# Every run has the source tree hidden under an empty folder where this system allows it.
hidden() { unshare -m sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$src" "$@"; }
wrap=hidden
if ! hidden true 2>/dev/null; then
  echo "install_run: cannot hide $src here (no mount namespace); running beside it"
  wrap=
fi
play() { $wrap "$game" --headless --frames 60 --seed 1 --save-dir "$tmp/save" --screenshot "$tmp/shot.png" "$@"; }

play || fail "the installed game failed"
[ "$(od -An -c -N4 "$tmp/shot.png" | tr -d ' ')" = "211PNG" ] || fail "no screenshot"
[ -f "$tmp/save/telucu.ini" ] || fail "nothing saved"

# Without its data the installed game must say so, not fall back to the source tree; --assets
# still finds data anywhere.
mv "$data" "$tmp/elsewhere"
if play 2>"$tmp/err"; then fail "ran without its installed data"; fi
grep -q "$data/assets: assets folder not found" "$tmp/err" || fail "unexpected error: $(cat "$tmp/err")"
rm "$tmp/shot.png"
play --assets "$tmp/elsewhere/assets" || fail "--assets did not override"
[ -f "$tmp/shot.png" ] || fail "no screenshot with --assets"

if ! command -v desktop-file-validate >/dev/null; then
  echo "install_run: desktop-file-validate missing (Debian's desktop-file-utils); the desktop entry is unchecked"
  exit 77
fi
desktop-file-validate "$p/share/applications/teka-ria.desktop" || fail "the desktop entry is invalid"
