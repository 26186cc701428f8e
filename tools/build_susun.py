#!/usr/bin/env python3
"""Builds content/susun.json, the word-arrangement levels, from content/src/susun.txt: places
each saying's chunks on the tiles A..F in a fixed shuffled order (the first level in order, so
the player meets the game's idea at once) and writes the answer order and the sentence.

    tools/build_susun.py
"""
import json
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "susun.txt")
OUT = os.path.join(ROOT, "content", "susun.json")


def main():
    rows = []
    with open(SRC, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f if l.strip() and not l.startswith("#")]
    rng = random.Random(20)
    for n, line in enumerate(lines, 1):
        halves = line.split(" || ")
        if len(halves) > 2:
            sys.exit(f"build_susun: line {n}: more than one line break")
        chunks = [c.strip() for c in line.replace(" || ", " | ").split(" | ")]
        letters = "ABCDEF"[: len(chunks)]
        order = list(letters)
        if n > 1:
            while order == list(letters):
                rng.shuffle(order)
        row = {"answer": "".join(order)}
        # The k-th chunk of the sentence stands on the tile that comes k-th in the order.
        for letter, chunk in sorted(zip(order, chunks)):
            row[letter] = chunk
        parts = [" ".join(c.strip() for c in h.split(" | ")) for h in halves]
        row["sentence"] = "#".join(parts)
        rows.append(row)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write('{"rows": [\n')
        f.write(",\n".join(" " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n]}\n")
    print(f"wrote {OUT}: {len(rows)} rows")


if __name__ == "__main__":
    main()
