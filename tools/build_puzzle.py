#!/usr/bin/env python3
"""Builds the picture puzzle's pictures from content/src/puzzle.json:

    assets/sprites/puzzle.json   spr_puzzle, one 480x480 frame per picture

Each picture is its gradient bands, a light wash from the left (so parts of one band differ from
left to right), its shapes, then filler emoji in every 80-pixel part that no item covers enough,
then its items. The filler keeps any two parts from looking alike; tests/test_puzzle.cpp checks
the drawn parts. Run it after editing the source:

    tools/build_puzzle.py
"""
import json
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "puzzle.json")
OUT = os.path.join(ROOT, "assets", "sprites", "puzzle.json")

SIZE, PART, GRID = 480, 80, 6
PICTURES = 10
COVERED = 0.3  # an item covering this share of a part makes it recognisable without filler


def fail(msg):
    sys.exit("build_puzzle: " + msg)


def overlap(a0, a1, b0, b1):
    return max(0.0, min(a1, b1) - max(a0, b0))


def coverage(boxes, col, row):
    """The largest share of the part that one box covers."""
    x0, y0 = col * PART, row * PART
    best = 0.0
    for x, y, w, h in boxes:
        a = overlap(x, x + w, x0, x0 + PART) * overlap(y, y + h, y0, y0 + PART)
        best = max(best, a / (PART * PART))
    return best


def zone_of(zones, y, where):
    for bottom, emoji in zones:
        if y <= bottom:
            if not emoji:
                fail(f"{where}: an empty fill zone")
            return bottom, emoji
    fail(f"{where}: no fill zone reaches y {y}")


def picture(n, pic):
    where = f"picture {n + 1} ({pic.get('name', '?')})"
    for key in ("bands", "items", "fill"):
        if not pic.get(key):
            fail(f"{where}: needs {key}")
    shapes = []
    for top, h, c1, c2 in pic["bands"]:
        shapes.append({"rect": [0, top, SIZE, h], "fill": c1, "fill2": c2})
    shapes.append({"rect": [0, 0, SIZE, SIZE], "fill": "#ffffff48", "fill2": "#ffffff00", "gradient": "h"})
    shapes += pic.get("shapes", [])
    for it in pic["items"]:
        if len(it) not in (4, 5) or not (0 <= it[1] <= SIZE and 0 <= it[2] <= SIZE):
            fail(f"{where}: item {it} wants [emoji, x, y, size(, rotation)] inside the picture")
    boxes = [(x - s / 2, y - s / 2, s, s) for _, x, y, s, *_ in pic["items"]] + [tuple(b) for b in pic.get("clear", [])]
    rnd = random.Random(n * 7919 + 17)
    placed = {}
    for row in range(GRID):
        for col in range(GRID):
            if coverage(boxes, col, row) >= COVERED:
                continue
            cy = row * PART + PART / 2
            _, fillers = zone_of(pic["fill"], cy, where)
            # Not the emoji of a neighbour already placed, where the zone has enough kinds.
            near = {placed.get((col + dc, row + dr)) for dc, dr in ((-1, 0), (-1, -1), (0, -1), (1, -1), (-2, 0), (0, -2))}
            choice = [e for e in fillers if e not in near] or fillers
            e = rnd.choice(choice)
            placed[(col, row)] = e
            x = col * PART + PART / 2 + rnd.randint(-12, 12)
            y = cy + rnd.randint(-12, 12)
            shapes.append({"emoji": e, "at": [x, y], "size": rnd.randint(34, 46), "rotation": rnd.randint(-20, 20)})
    for it in pic["items"]:
        s = {"emoji": it[0], "at": [it[1], it[2]], "size": it[3]}
        if len(it) == 5:
            s["rotation"] = it[4]
        shapes.append(s)
    return {"_": pic.get("name", ""), "shapes": shapes}


def main():
    with open(SRC, encoding="utf-8") as f:
        src = json.load(f)
    pics = src.get("pictures", [])
    if len(pics) != PICTURES:
        fail(f"{SRC}: {len(pics)} pictures, the puzzle has {PICTURES}")
    frames = [picture(n, p) for n, p in enumerate(pics)]
    sprite = {"_": "the picture puzzle's pictures, one frame each, made by tools/build_puzzle.py from content/src/puzzle.json",
              "name": "spr_puzzle", "w": SIZE, "h": SIZE, "origin": [0, 0], "frames": frames}
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("[\n {\n")
        for key in ("_", "name", "w", "h", "origin"):
            f.write(f"  {json.dumps(key)}: {json.dumps(sprite[key], ensure_ascii=False)},\n")
        f.write('  "frames": [\n')
        for i, fr in enumerate(frames):
            f.write(f'   {{"_": {json.dumps(fr["_"], ensure_ascii=False)}, "shapes": [\n')
            f.write(",\n".join("    " + json.dumps(s, ensure_ascii=False) for s in fr["shapes"]))
            f.write("\n   ]}" + ("," if i + 1 < len(frames) else "") + "\n")
        f.write("  ]\n }\n]\n")


if __name__ == "__main__":
    main()
