#!/usr/bin/env bash
# Plays every game through the layout check's states headless and lays the screenshots out as
# contact sheets: OUT/all.png (every game, small) and OUT/GAME.png (one game, half size).
#   tools/contact_sheet.sh [OUT_DIR]   (default build/contact-sheet)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/build/contact-sheet}"
BUILD="${BUILD:-$ROOT/build}"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j "${JOBS:-6}" --target teka-tests teka-contact-sheet >/dev/null
SHOTS="$OUT/shots"
rm -rf "$SHOTS"
mkdir -p "$SHOTS"
# A failing state still leaves its shot; the sheet is made either way and the status kept.
status=0
TEKA_LAYOUT_SHOTS="$SHOTS" "$BUILD/teka-tests" --gtest_filter='Rooms/Layout.*' >"$OUT/layout.log" 2>&1 || status=$?
"$BUILD/teka-contact-sheet" "$SHOTS" "$OUT/all.png" 0.25
for game in $(ls "$SHOTS" | sed 's/-.*//' | sort -u); do
  "$BUILD/teka-contact-sheet" "$SHOTS" "$OUT/$game.png" 0.5 "$game" >/dev/null
done
echo "contact sheets in $OUT (layout check: $([ $status -eq 0 ] && echo passed || echo "FAILED, see $OUT/layout.log"))"
exit $status
