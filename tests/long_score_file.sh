#!/bin/sh
# Start-up and a save over score files of as many lines as a score file may hold (64 KiB): every
# keeper's file is full of foreign entries: the save lands and keeps every foreign entry. How
# the time grows with the lines is measured by teka-bench (BM_ScoreFileWithManyLines).
set -eu
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for f in coins dolm tekata gambar telucu anime inggris mos kode hitung drov mskn xyz kinrow millionaire cermat \
         benarsalah duotak susun cck write puzzle flappy dif; do
  # highscore 41 is past the quiz's last level, so its keeper rewrites its file in the first step.
  awk -v high="$([ "$f" = millionaire ] && echo 41 || echo 1)" 'BEGIN {
    print "[score]"; print "highscore=" high
    for (k = 1; k <= 10900; k++) print k "="
    print "[last]"; print "key=7"
  }' > "$dir/$f.ini"
done
test "$(wc -c < "$dir/millionaire.ini")" -lt 65536
"$bin" --headless --frames 45 --seed 1 --save-dir "$dir"
grep -qx 'highscore=1' "$dir/millionaire.ini" || { echo "the save did not land"; exit 1; }
test "$(wc -l < "$dir/millionaire.ini")" -eq 10904 || { echo "foreign entries were lost"; exit 1; }
grep -qx 'key=7' "$dir/millionaire.ini"
