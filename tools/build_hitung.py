#!/usr/bin/env python3
"""Builds the picture-count game ("Hitung Gambar") from one description, content/src/hitung.json:
lays out every picture, then writes assets/sprites/hitung.json (the pictures and the tall play-room
background) and content/hitung.json (answers and hints). Each answer is recounted from the shapes
actually placed, so a picture and its answer cannot drift apart. Layouts are seeded: the same
description always gives the same files.

    tools/build_hitung.py

Picture layout (360x330): the legend strip holds every emoji centred above LEGEND_LINE, the field
every emoji centred below it; tests/content_rules_hitung.cpp counts the field the same way.
"""
import json
import math
import os
import random
import sys

from sprite_json import sprite_file_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "hitung.json")
OUT_SPRITES = os.path.join(ROOT, "assets", "sprites", "hitung.json")
OUT_CONTENT = os.path.join(ROOT, "content", "hitung.json")

W, H = 360, 330
LEGEND_LINE = 84            # legend emoji are centred above it, field emoji below
FIELD = (10, 90, 350, 322)  # every field emoji lies wholly inside this box
GAP = 5                     # clear space between the discs of two field emoji
LETTER_LEVELS = {6, 12, 18, 24}
THIRD_HIDDEN = {4, 10, 24}  # levels whose first hint hides the third character, not the second

# Warm card colours shared with the game's panels.
INK = "#6e4705"
AMBER = "#c98209"


def fail(msg):
    sys.exit("build_hitung: " + msg)


def r1(v):
    return round(v, 1)


# ---- pictures ---------------------------------------------------------------------------------

BASE = [
    {"rect": [0, 0, W, H], "r": 18, "fill": "#fffaf0", "fill2": "#fff1d6"},
    {"rect": [0, 0, W, H], "r": 18, "outline": "#f1dfbc", "outline_w": 2},
]


def legend_shapes(kinds):
    """The strip at the top: each kind asked for, with an empty '?' box under it."""
    shapes = [
        {"rect": [8, 6, 344, 74], "r": 14, "fill": "#ffe9b8", "fill2": "#ffd98a", "outline": "#e0a53a", "outline_w": 2},
        {"rect": [14, 9, 332, 14], "r": 7, "fill": "#ffffff80", "fill2": "#ffffff00"},
        {"rect": [6, 86, 348, 238], "r": 14, "fill": "#ffffff", "outline": "#f1dfbc", "outline_w": 2},
    ]
    slot = 344 / len(kinds)
    for i, emoji in enumerate(kinds):
        cx = r1(8 + slot * (i + 0.5))
        if i:  # a thin divider between kinds keeps each box under its own emoji
            x = r1(8 + slot * i)
            shapes.append({"line": [x, 16, x, 70], "outline": "#e0a53a80", "outline_w": 2})
        shapes += [
            {"emoji": emoji, "at": [cx, 28], "size": 38},
            {"rect": [r1(cx - 17), 50, 34, 26], "r": 7, "fill": "#ffffff", "outline": AMBER, "outline_w": 2},
            {"text": "?", "at": [cx, 63], "font": "FCOMIC", "size": 22, "fill": "#c85a00"},
        ]
    return shapes


def place(items, size, tilt, seed):
    """Scatters the items over the field without overlap. Each one takes the best of a few random
    spots (the one farthest from everything placed), which spreads them evenly enough to count."""
    rng = random.Random(seed)
    x0, y0, x1, y1 = FIELD
    for attempt in range(200):
        order = items[:]
        rng.shuffle(order)
        placed = []
        ok = True
        for emoji in order:
            s = rng.randint(size[0], size[1])
            r = s / 2
            best, best_d = None, -1.0
            for _ in range(400):
                x = rng.uniform(x0 + r, x1 - r)
                y = rng.uniform(y0 + r, y1 - r)
                d = min((math.hypot(x - px, y - py) - r - pr for px, py, pr, _, _ in placed), default=1e9)
                if d >= GAP and d > best_d:
                    best, best_d = (x, y), d
                    if best_d > 3 * GAP and len(placed) > 3:
                        break
            if best is None:
                ok = False
                break
            placed.append((best[0], best[1], r, emoji, s))
        if ok:
            shapes = []
            for x, y, r, emoji, s in placed:
                sh = {"emoji": emoji, "at": [r1(x), r1(y)], "size": s}
                if tilt and rng.random() < 0.6:  # some tilt a little, most stay upright
                    sh["rotation"] = rng.choice([-1, 1]) * rng.randint(4, tilt)
                shapes.append(sh)
            return shapes
    fail(f"seed {seed}: cannot fit {len(items)} emoji")


def counting_level(lv):
    kinds = [k for k, _ in lv["legend"]]
    extra = [k for k, _ in lv.get("distractors", [])]
    if not 2 <= len(kinds) <= 4 or len(set(kinds + extra)) != len(kinds) + len(extra):
        fail(f"level {lv['level']}: 2 to 4 legend kinds, all kinds distinct")
    items = [k for k, n in lv["legend"] for _ in range(n)] + [k for k, n in lv.get("distractors", []) for _ in range(n)]
    shapes = legend_shapes(kinds) + place(items, lv["size"], lv.get("tilt", 0), lv["seed"])
    # The answer is read back from the picture, the way the validator reads it.
    field = [s["emoji"] for s in shapes if "emoji" in s and s["at"][1] >= LEGEND_LINE]
    counts = [field.count(k) for k in kinds]
    if any(c > 9 for c in counts):
        fail(f"level {lv['level']}: a count above 9")
    return shapes, "".join(str(c) for c in counts)


def letter_level(lv):
    letters, gaps = lv["letters"], lv["gaps"]
    if len(gaps) != 3 or not letters.isalpha() or not letters.isupper():
        fail(f"level {lv['level']}: three gaps in a run of capital letters")
    runs = lv.get("runs", 1)
    for r in range(runs):  # each run moves through the alphabet by one steady step
        run = letters[r::runs]
        if len({ord(b) - ord(a) for a, b in zip(run, run[1:])}) != 1:
            fail(f"level {lv['level']}: the letters follow no steady step")
    n = len(letters)
    tw, gap = 34, 4
    left = (W - (n * tw + (n - 1) * gap)) / 2
    shapes = [
        {"rect": [6, 6, 348, 318], "r": 14, "fill": "#ffffff", "outline": "#f1dfbc", "outline_w": 2},
        {"emoji": "🔤", "at": [44, 50], "size": 40, "rotation": 8},
        {"text": "Huruf apa", "at": [200, 36], "font": "FCOMIC", "size": 28, "fill": INK},
        {"text": "yang hilang?", "at": [200, 68], "font": "FCOMIC", "size": 28, "fill": INK},
    ]
    # Two interleaved runs get tiles of two colours by turns, so the pattern shows.
    faces = [("#eaf3ff", "#3d7bd9", "#1b3f72"), ("#e9f8ea", "#3fae49", "#1c4e21")]
    for i, ch in enumerate(letters):
        x = r1(left + i * (tw + gap))
        cx = r1(x + tw / 2)
        face, edge, ink = faces[i % runs]
        if i + 1 in gaps:
            shapes += [
                {"rect": [x, 134, tw, 50], "r": 8, "fill": "#c85a00"},
                {"rect": [x, 130, tw, 50], "r": 8, "fill": "#ffd166", "fill2": "#f59e0b", "outline": edge if runs > 1 else "#c85a00", "outline_w": 3},
                {"text": "?", "at": [cx, 155], "font": "FCOMIC", "size": 32, "fill": "#ffffff", "outline": "#c85a00", "outline_w": 2},
            ]
        else:
            shapes += [
                {"rect": [x, 134, tw, 50], "r": 8, "fill": edge},
                {"rect": [x, 130, tw, 50], "r": 8, "fill": face, "outline": edge, "outline_w": 2},
                {"text": ch, "at": [cx, 155], "font": "FCOMIC", "size": 30, "fill": ink},
            ]
    # The alphabet underneath, for counting steps; whole rows, so it never reads as tiles.
    shapes += [
        {"rect": [22, 222, 316, 84], "r": 12, "fill": "#fff5e1", "outline": "#f1dfbc", "outline_w": 2},
        {"text": "A B C D E F G H I J K L M", "at": [180, 246], "font": "ffdrov", "size": 18, "fill": AMBER},
        {"text": "N O P Q R S T U V W X Y Z", "at": [180, 280], "font": "ffdrov", "size": 18, "fill": AMBER},
    ]
    tiles = [s["text"] for s in shapes if "text" in s and len(s["text"]) == 1]
    answer = "".join(letters[g - 1] for g in gaps)
    if tiles.count("?") != 3 or len(tiles) != n:
        fail(f"level {lv['level']}: tiles")
    return shapes, answer


# ---- tall play-room background --------------------------------------------------------------

C, CL, CD, CK, CT, CT2 = "#f59e0b", "#f7b341", "#c98209", "#6e4705", "#ea7d0c", "#c85a00"
RH = 800

# Side sparkles of the typed-answer rooms; those below y 400 sit between the answer box and the
# tray, which this room moves down by 50.
DECOR = [
    ("dot", [1.9, 141.2, 6.6, 6.6]), ("ring", [2.5, 115.4, 12.0, 12.0]),
    ("star", [7.4, 201.2, 9.1, 206.1, 14.0, 207.9, 9.1, 209.7, 7.4, 214.5, 5.6, 209.7, 0.7, 207.9, 5.6, 206.1]),
    ("dot", [0.0, 247.1, 5.1, 5.1]), ("ring", [-2.4, 223.2, 9.5, 9.5]),
    ("star", [2.7, 120.4, 4.4, 125.1, 9.0, 126.8, 4.4, 128.5, 2.7, 133.1, 1.0, 128.5, -3.6, 126.8, 1.0, 125.1]),
    ("dot", [4.2, 341.9, 4.1, 4.1]), ("ring", [-1.7, 160.9, 9.8, 9.8]),
    ("star", [8.3, 374.2, 9.7, 378.1, 13.6, 379.6, 9.7, 381.0, 8.3, 384.9, 6.8, 381.0, 2.9, 379.6, 6.8, 378.1]),
    ("dot", [5.5, 214.8, 4.5, 4.5]), ("ring", [473.6, 109.6, 8.2, 8.2]),
    ("star", [476.6, 178.9, 478.3, 183.7, 483.1, 185.4, 478.3, 187.2, 476.6, 192.0, 474.8, 187.2, 470.0, 185.4, 474.8, 183.7]),
    ("dot", [467.2, 132.5, 4.5, 4.5]), ("ring", [466.6, 336.3, 9.0, 9.0]),
    ("star", [469.8, 265.8, 471.4, 270.0, 475.6, 271.6, 471.4, 273.1, 469.8, 277.4, 468.3, 273.1, 464.0, 271.6, 468.3, 270.0]),
    ("dot", [470.6, 206.1, 7.5, 7.5]), ("ring", [469.3, 114.4, 8.3, 8.3]),
    ("star", [468.6, 154.9, 470.2, 159.2, 474.5, 160.8, 470.2, 162.3, 468.6, 166.7, 467.0, 162.3, 462.7, 160.8, 467.0, 159.2]),
    ("dot", [471.7, 223.0, 6.2, 6.2]), ("ring", [465.4, 267.0, 11.5, 11.5]),
    ("star", [218.3, 486.1, 220.1, 491.0, 224.9, 492.8, 220.1, 494.6, 218.3, 499.4, 216.5, 494.6, 211.6, 492.8, 216.5, 491.0]),
    ("dot", [372.9, 487.4, 7.5, 7.5]), ("ring", [116.7, 494.6, 9.1, 9.1]),
    ("star", [251.7, 482.2, 253.3, 486.4, 257.5, 488.0, 253.3, 489.6, 251.7, 493.8, 250.1, 489.6, 245.9, 488.0, 250.1, 486.4]),
    ("dot", [343.7, 488.9, 5.4, 5.4]), ("ring", [457.0, 409.6, 11.5, 11.5]),
    ("star", [202.0, 489.8, 203.9, 494.8, 208.9, 496.7, 203.9, 498.5, 202.0, 503.6, 200.2, 498.5, 195.1, 496.7, 200.2, 494.8]),
    ("dot", [76.2, 488.6, 4.6, 4.6]), ("ring", [21.8, 463.8, 8.7, 8.7]),
    ("star", [362.8, 493.5, 364.2, 497.5, 368.2, 499.0, 364.2, 500.5, 362.8, 504.5, 361.3, 500.5, 357.3, 499.0, 361.3, 497.5]),
    ("dot", [411.8, 491.7, 4.9, 4.9]), ("ring", [325.6, 476.1, 9.9, 9.9]),
    ("star", [277.1, 481.6, 278.7, 486.1, 283.2, 487.8, 278.7, 489.5, 277.1, 494.0, 275.4, 489.5, 270.9, 487.8, 275.4, 486.1]),
    ("dot", [395.2, 492.2, 5.1, 5.1]), ("ring", [224.0, 483.8, 8.0, 8.0]),
    ("star", [36.2, 485.5, 37.7, 489.8, 42.0, 491.3, 37.7, 492.9, 36.2, 497.2, 34.6, 492.9, 30.3, 491.3, 34.6, 489.8]),
]


def star(cx, cy, r):
    k = r * 0.267
    return [r1(v) for v in (cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r, cx - k, cy + k, cx - r, cy, cx - k, cy - k)]


def background():
    s = [{"rect": [0, 0, 480, RH], "fill": C, "fill2": CD}]
    for x in range(-1024, 544, 64):  # the diagonal stripes, run on down the taller room
        s.append({"polygon": [x, 0, x + 30, 0, x + 30 + RH, RH, x + RH, RH], "fill": "#ffffff10"})
    for style, g in DECOR:
        if style == "star":
            g = [v + 50 if i % 2 and g[1] > 400 else v for i, v in enumerate(g)]
            s.append({"polygon": [r1(v) for v in g], "fill": "#ffffff38"})
        else:
            g = [g[0], r1(g[1] + 50) if g[1] > 400 else g[1], g[2], g[3]]
            s.append({"ellipse": g, "fill": "#ffffff30"} if style == "dot" else
                     {"ellipse": g, "outline": "#ffffff30", "outline_w": 1.5})
    # Header: coin display at the left (kept plain), title and badge at the right.
    s += [
        {"rect": [0, 84, 480, 9], "fill": "#1a0a4038", "fill2": "#1a0a4000"},
        {"rect": [0, 0, 480, 84], "fill": CL, "fill2": C},
        {"rect": [0, 77, 480, 7], "fill": CD},
        {"rect": [0, 0, 480, 34], "fill": "#ffffff30", "fill2": "#ffffff00"},
        {"ellipse": [300, -70, 150, 150], "fill": "#ffffff12"},
        {"ellipse": [392, 22, 120, 120], "fill": "#ffffff10"},
        {"polygon": star(214, 20, 6), "fill": "#ffffff70"},
        {"polygon": star(404, 70, 4.5), "fill": "#ffffff60"},
        {"ellipse": [466, 10, 6, 6], "fill": "#ffffff60"},
        {"ellipse": [418, 17, 50, 50], "fill": CK + "40"},
        {"ellipse": [418, 14, 50, 50], "fill": "#ffffff50", "fill2": "#ffffff20", "outline": "#ffffffb0", "outline_w": 2.5},
        {"emoji": "🧮", "at": [443, 39], "size": 34},
        {"text": "Hitung Gambar", "at": [411, 42], "align": "right", "font": "FCOMIC", "size": 28, "fill": CK, "outline": CK, "outline_w": 3},
        {"text": "Hitung Gambar", "at": [411, 39], "align": "right", "font": "FCOMIC", "size": 28, "fill": "#ffffff", "outline": CK, "outline_w": 3},
    ]
    # Picture frame: the game draws the picture at (60,96)-(420,426) inside it.
    s += [
        {"rect": [71, 92, 340, 311], "r": 18, "fill": CK + "60"},
        {"rect": [70, 88, 340, 311], "r": 18, "fill": "#ffffff", "outline": CK + "50", "outline_w": 2},
        {"rect": [74, 92, 332, 303], "r": 15, "fill": "#f1dfbc"},
    ]
    # Hint strip (text centred at y 448) and the dark answer box (typed answer at y 487).
    s += [
        {"rect": [30, 445, 420, 38], "r": 16, "fill": CK + "50"},
        {"rect": [30, 443, 420, 38], "r": 16, "fill": "#8a4a00", "fill2": "#6e3b00", "outline": "#ffffffb0", "outline_w": 2},
        {"rect": [30, 487, 420, 44], "r": 18, "fill": CK + "70"},
        {"rect": [30, 483, 420, 46], "r": 18, "fill": "#ffffffe0", "fill2": CL},
        {"rect": [33, 485, 414, 42], "r": 15, "fill": "#18224f", "fill2": "#2a3a7a", "outline": "#0f1638", "outline_w": 2},
        {"rect": [35, 487, 410, 14], "r": 13, "fill": "#00000060", "fill2": "#00000000"},
        {"line": [54, 521, 426, 521], "outline": "#ffffff1c", "outline_w": 2},
    ]
    # Keyboard tray from y 548 (key rows at 556, 612, 668, 724 and 780).
    s += [
        {"rect": [0, 528, 480, 280], "r": 28, "fill": "#1a0a4040"},
        {"rect": [0, 532, 480, 280], "r": 28, "fill": CT, "fill2": CT2},
        {"line": [28, 534, 452, 534], "outline": "#ffffff45", "outline_w": 2},
        {"rect": [5, 537, 470, 260], "r": 22, "fill": "#00000020", "fill2": "#00000008"},
    ]
    return s


# ---- output ---------------------------------------------------------------------------------

def sprite_text(frames, levels):
    pictures = {"_": "Hitung Gambar pictures, frame k-1 for level k; made by tools/build_hitung.py from "
                     "content/src/hitung.json. Legend emoji are centred above y " + str(LEGEND_LINE) + ", field emoji below it",
                "name": "spr_hitung_gambar", "w": W, "h": H, "origin": [0, 0], "base": BASE,
                "frames": [{"_": f"level {lv}", "shapes": shapes} for lv, shapes in zip(levels, frames)]}
    room = {"_": "Hitung Gambar play room: header (coin display at left), picture frame, dark hint strip (its hint is drawn white), dark answer box, keyboard tray",
            "name": "spr_bg_hitung_tall", "w": 480, "h": RH, "origin": [0, 0], "shapes": background()}
    return sprite_file_text([pictures, room])


def hints(level, answer):
    h2 = " ".join(answer)
    pos = 2 if level in THIRD_HIDDEN else 1
    if len(answer) <= pos:
        fail(f"level {level}: answer too short to hide character {pos + 1}")
    h1 = list(answer)
    h1[pos] = "_"
    return " ".join(h1), h2


def main():
    with open(SRC, encoding="utf-8") as f:
        desc = json.load(f)
    levels = desc["levels"]
    if [lv["level"] for lv in levels] != list(range(1, 25)):
        fail("levels must run 1..24")
    frames, rows = [], []
    for lv in levels:
        is_letters = "letters" in lv
        if is_letters != (lv["level"] in LETTER_LEVELS):
            fail(f"level {lv['level']}: letter levels are {sorted(LETTER_LEVELS)}")
        shapes, answer = letter_level(lv) if is_letters else counting_level(lv)
        frames.append(shapes)
        h1, h2 = hints(lv["level"], answer)
        rows.append({"answer": answer, "hint1": h1, "hint2": h2})
    with open(OUT_SPRITES, "w", encoding="utf-8") as f:
        f.write(sprite_text(frames, [lv["level"] for lv in levels]))
    with open(OUT_CONTENT, "w", encoding="utf-8") as f:
        f.write('{"rows": [\n' + ",\n".join(" " + json.dumps(r, ensure_ascii=False) for r in rows) + "\n]}\n")
    for lv, r in zip(levels, rows):
        print(f"{lv['level']:2d}  {r['answer']:5s} {r['hint1']}")


if __name__ == "__main__":
    main()
