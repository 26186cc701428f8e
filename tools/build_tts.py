#!/usr/bin/env python3
"""Builds the crossword from its hand-written source content/src/tts.txt:

- content/tts.json: per puzzle and box the word, its place on the grid, the clue (broken into
  lines of at most 31 characters with "#") and the two hint lines spelt from the word;
- content/tts_spare.json: the 240-entry table of the spare hint display, from the same words;
- assets/sprites/tts.json: each puzzle's empty grid and the 160 answer images (each word in its
  cells), the highlight markers and the crossword's buttons, all drawn from the same data so
  art and answer slots cannot disagree.

    tools/build_tts.py
"""
import json
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "tts.txt")
OUT = os.path.join(ROOT, "content", "tts.json")
SPARE = os.path.join(ROOT, "content", "tts_spare.json")
SPRITES = os.path.join(ROOT, "assets", "sprites", "tts.json")

CELL = 35
LINE = 31  # longest clue line


def fail(msg):
    sys.exit("build_tts: " + msg)


def cell_xy(col, row):
    return CELL * col, 70 + CELL * row


def cells(box):
    n, c, r = box["len"], box["col"], box["row"]
    return [(c + i, r) if box["dir"] == "D" else (c, r + i) for i in range(n)]


def read_source():
    puzzles = {}
    with open(SRC, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            m = re.fullmatch(r"(\d+) (\d) ([DT])(\d) (\d) (\d+) ([A-Z]+) \| (.+)", line)
            if not m:
                fail("%s:%d: expected 'puzzle box marker column row WORD | CLUE'" % (SRC, no))
            k, n, d, ln, c, r, word, clue = m.groups()
            if len(word) != int(ln):
                fail("%s:%d: %s has %d letters, its marker %d" % (SRC, no, word, len(word), int(ln)))
            puzzles.setdefault(int(k), {})[int(n)] = {
                "word": word, "dir": d, "len": int(ln), "col": int(c), "row": int(r), "clue": clue}
    if sorted(puzzles) != list(range(1, 21)) or any(sorted(p) != list(range(1, 9)) for p in puzzles.values()):
        fail("expected puzzles 1 to 20 with boxes 1 to 8")
    return [[puzzles[k][n] for n in range(1, 9)] for k in range(1, 21)]


def check_crossings(puzzles):
    for k, boxes in enumerate(puzzles, 1):
        seen = {}
        for n, b in enumerate(boxes, 1):
            for i, cl in enumerate(cells(b)):
                letter = b["word"][i]
                if cl in seen and seen[cl][1] != letter:
                    fail("puzzle %d: box %d and box %d disagree at column %d row %d" % (k, seen[cl][0], n, *cl))
                seen[cl] = (n, letter)


def wrap(clue):
    """One break, after the last blank that keeps the first line within 31 characters."""
    if len(clue) <= LINE:
        return clue
    cut = clue.rfind(" ", 0, LINE)
    if cut < 0 or len(clue) - cut - 1 > LINE:
        fail("clue cannot be broken into two lines of %d: %s" % (LINE, clue))
    return clue[:cut + 1] + "#" + clue[cut + 1:]


def spell(n, word, hidden):
    return "(%d) " % n + " ".join("_" if i in hidden else ch for i, ch in enumerate(word))


def hints(k, boxes):
    """First hint: about half the letters hidden (1 to 7, never the first; two of a three-letter
    word that has a second hint to buy). Second hint: some of the letters the first hid, so that
    the paid hint always shows more: one letter; none in puzzle 1, nor in the two shortest words
    of puzzles 11 and 14, nor in a two-letter word (its first hint hides its only other letter);
    two in the nine-letter words of the last five puzzles."""
    bare = set()
    if k in (11, 14):
        bare = set(sorted(range(8), key=lambda n: (boxes[n]["len"], n))[:2])
    out = []
    for n, b in enumerate(boxes):
        w = b["word"]
        rng = random.Random("%d/%d/%s" % (k, n + 1, w))
        rest = list(range(1, len(w)))
        whole = k == 1 or n in bare or len(w) == 2
        many = max(1 if whole else 2, min(7, len(w) // 2))
        first = sorted(rng.sample(rest, min(many, len(rest))))
        if whole:
            second = set()
        elif k >= 16 and len(w) == 9:
            second = set(rng.sample(first, 2))
        else:
            second = {rng.choice(first)}
        out.append((spell(n + 1, w, set(first)), spell(n + 1, w, second)))
    return out


def pattern(word, hidden):
    return " ".join("_" if i in hidden else ch for i, ch in enumerate(word))


# Names in the clues, which keep their capital when a clue is put in sentence case.
NAMES = {"BENGAWAN", "INDIA", "INDONESIA", "MINAHASA", "PANCASILA", "SOLO", "SUMATRA"}


def sentence_case(text):
    words = [w.capitalize() if w in NAMES else w.lower() for w in text.split(" ")]
    return " ".join([words[0][0].upper() + words[0][1:]] + words[1:])


def phrase(k, n, clue):
    """A short clue phrase (1 to 6 words, 4 to 33 characters): the clue in sentence case, its first
    part before a comma, or else where the word stands in the crossword."""
    for text in (clue, clue.split(",")[0]):
        if len(text) <= 33 and len(text.split()) <= 6:
            return sentence_case(text)
    return "Teka-teki silang %d nomor %d" % (k, n)


def spare_table(puzzles):
    """Entries 1 to 100: two letter patterns of a word (the first hides 1 to 11 letters, the
    second at most one). Entries 101 to 240: a clue phrase and a pattern with 1 to 9 hidden."""
    words = [(k, n, b) for k, boxes in enumerate(puzzles, 1) for n, b in enumerate(boxes, 1) if b["len"] >= 3]
    out = []
    for e in range(240):
        k, n, b = words[e % len(words)]  # through the words in order, then round again
        w = b["word"]
        rng = random.Random("spare/%d/%s" % (e + 1, w))
        rest = list(range(1, len(w)))
        first = set(rng.sample(rest, max(1, min(9 if e >= 100 else 11, len(w) // 2))))
        if e < 100:
            # The second pattern hides only letters the first hid, and fewer of them.
            second = set(rng.sample(sorted(first), min(e % 2, len(first) - 1)))
            out.append({"text1": pattern(w, first), "text2": pattern(w, second)})
        else:
            out.append({"text1": phrase(k, n, b["clue"]), "text2": pattern(w, first)})
    return out


# ------------------------------------------------------------------ art

INK = "#2d2150"


def text(t, x, y, font, size, fill, **kw):
    s = {"text": t, "at": [x, y], "font": font, "size": size, "fill": fill}
    s.update(kw)
    return s


HEADER_H = 44  # the clue's panel and the grid below leave this much for the header
COLOUR = "#5c6bc0"


def starts_of(boxes):
    """Every cell of the puzzle's words, with the box numbers whose word starts there."""
    used = {}
    for n, b in enumerate(boxes, 1):
        for cl in cells(b):
            used.setdefault(cl, None)
        used[(b["col"], b["row"])] = (used.get((b["col"], b["row"])) or ()) + (n,)
    return used


def start_number(starts, x, y):
    return text(",".join(map(str, starts)), x + 3, y + 8, "ffdrov", 11, "#c0392b", align="left")


def header(k):
    from header import header as shared_header
    return shared_header("Teka-Teki Silang %d" % k, "✏️", COLOUR, 24, HEADER_H)


def grid_bg(k, boxes):
    used = starts_of(boxes)
    shapes = [{"rect": [0, 0, 480, 800], "fill": "#5b6fd6", "fill2": "#3a3f9e"}] + header(k) + [
        {"rect": [20, 47, 440, 54], "r": 10, "fill": "#1a1450b0", "outline": "#ffffff40", "outline_w": 1.5},
        {"rect": [26, 103, 332, CELL * 9 + 9], "r": 8, "fill": "#ffffff30"},
        {"rect": [30, 510, 420, 38], "r": 10, "fill": "#1a1450c0", "outline": "#ffffff60", "outline_w": 1.5},
        # The keyboard's tray, the lock's place aside included.
        {"rect": [0, 548, 480, 156], "r": 0, "fill": "#00000030"},
    ]
    for (c, r), starts in sorted(used.items()):
        x, y = cell_xy(c, r)
        shapes.append({"rect": [x, y, CELL, CELL], "fill": "#ffffff", "fill2": "#f1f3ff",
                       "outline": INK, "outline_w": 1.5})
        if starts:
            shapes.append(start_number(starts, x, y))
    return {"name": "spr_tts_bg_%d" % k, "w": 480, "h": 800, "shapes": shapes}


def answer_image(k, n, b, used):
    """The word filled in; the start numbers of the words crossing it stay readable on it."""
    w = CELL * (b["len"] if b["dir"] == "D" else 1)
    h = CELL * (1 if b["dir"] == "D" else b["len"])
    shapes = []
    for i, ch in enumerate(b["word"]):
        x, y = (CELL * i, 0) if b["dir"] == "D" else (0, CELL * i)
        shapes.append({"rect": [x, y, CELL, CELL], "fill": "#c9f5c0", "fill2": "#9fe59a",
                       "outline": "#2e7d32", "outline_w": 1.5})
        shapes.append(text(ch, x + CELL / 2, y + CELL / 2 + 1, "ffdrov_besar", 22, "#1b5e20"))
        cell = (b["col"] + i, b["row"]) if b["dir"] == "D" else (b["col"], b["row"] + i)
        if used.get(cell):
            shapes.append(start_number(used[cell], x, y))
    return {"name": "spr_tts_jawab_%d_%d" % (k, n), "w": w, "h": h, "shapes": shapes}


def marker(d, n):
    w, h = (CELL * n, CELL) if d == "D" else (CELL, CELL * n)
    frames = [{"shapes": [{"rect": [0, 0, w, h], "r": 4, "fill": "#7cff6b55", "outline": "#2fbf2f", "outline_w": 3}]}]
    if (d, n) == ("D", 6):  # the one marker created on frame 1: a warmer edge until the first box tap
        frames.append({"shapes": [{"rect": [0, 0, w, h], "r": 4, "fill": "#b8ff6b66", "outline": "#f9a825",
                                   "outline_w": 3}]})
    return {"name": "spr_tts_%s%d" % (d, n), "w": w, "h": h, "frames": frames}


def button(name, w, h, label, face, face2, edge, size=22, emoji=None):
    def frame(dy, shade):
        s = [{"rect": [1, 7, w - 2, h - 8], "r": 10, "fill": "#1a0a4038"},
             {"rect": [1, 6, w - 2, h - 8], "r": 10, "fill": edge},
             {"rect": [1, 1 + dy, w - 2, h - 8], "r": 10, "fill": face if not shade else face2,
              "fill2": face2, "outline": edge, "outline_w": 2}]
        cx = w / 2
        if emoji:
            s.append({"emoji": emoji, "at": [18, (h - 6) / 2 + dy], "size": 20})
            cx = w / 2 + 10
        s.append(text(label, cx, (h - 6) / 2 + dy, "FCOMIC", size, "#ffffff", outline=edge, outline_w=2))
        return {"shapes": s}
    return {"name": name, "w": w, "h": h, "frames": [frame(0, False), frame(4, True)]}


def art(puzzles):
    sprites = [grid_bg(k, boxes) for k, boxes in enumerate(puzzles, 1)]
    for k, boxes in enumerate(puzzles, 1):
        used = starts_of(boxes)
        for n, b in enumerate(boxes, 1):
            sprites.append(answer_image(k, n, b, used))
    for d in "DT":
        for n in range(2, 10):
            sprites.append(marker(d, n))
    for n in range(1, 9):
        sprites.append(button("spr_kotak_%d" % n, 100, 38, "Soal %d" % n, "#42a5f5", "#1e88e5", "#0d47a1", 20))
        sprites[-1]["frames"][1] = button("x", 100, 38, "Soal %d" % n, "#ffe066", "#ffb300", "#a84a00", 20)["frames"][0]
    keys = {"name": "spr_tts_key_${L}", "w": 36, "h": 46, "each": [{"L": chr(65 + i)} for i in range(26)],
            "frames": [
                {"shapes": [{"rect": [1, 6, 34, 39], "r": 7, "fill": "#1a0a4030"},
                            {"rect": [1, 5, 34, 38], "r": 7, "fill": "#ffa726", "outline": "#c66a00", "outline_w": 2},
                            {"rect": [1, 1, 34, 38], "r": 7, "fill": "#ffffff", "fill2": "#fff1d6",
                             "outline": "#c66a00", "outline_w": 2},
                            text("${L}", 18, 20, "ffdrov_besar", 22, "#3b2a5c")]},
                {"shapes": [{"rect": [1, 6, 34, 39], "r": 7, "fill": "#1a0a4030"},
                            {"rect": [1, 5, 34, 38], "r": 7, "fill": "#ffa726", "outline": "#c66a00", "outline_w": 2},
                            {"rect": [1, 4, 34, 38], "r": 7, "fill": "#f0f0f0", "fill2": "#ebdec5",
                             "outline": "#c66a00", "outline_w": 2},
                            text("${L}", 18, 23, "ffdrov_besar", 22, "#3b2a5c")]}]}
    sprites.append(keys)
    sprites.append(button("spr_tts_hapus", 120, 52, "Hapus", "#ff7b72", "#e53935", "#8e1b1b", 22, "🧽"))
    sprites.append({"name": "spr_tts_kunci", "w": 388, "h": 150, "shapes": [
        {"rect": [0, 0, 388, 150], "r": 12, "fill": "#140c3ac8", "outline": "#ffffff50", "outline_w": 2},
        {"emoji": "🔒", "at": [194, 52], "size": 44},
        text("Pilih nomor soal dulu", 194, 108, "FCOMIC", 22, "#ffffff")]})
    board = [{"rect": [4, 6, 424, 374], "r": 18, "fill": "#1a0a4040"},
             {"rect": [0, 0, 424, 372], "r": 18, "fill": "#fffaf0", "fill2": "#fff0c8",
              "outline": "#a84a00", "outline_w": 3},
             {"rect": [14, 12, 396, 46], "r": 12, "fill": "#ffe066", "fill2": "#ffb300"},
             {"emoji": "💡", "at": [40, 35], "size": 26},
             text("Petunjuk", 212, 35, "FCOMIC", 26, "#6d3000"),
             {"emoji": "🔎", "at": [88, 200], "size": 64}]
    sprites.append({"name": "spr_tts_papan", "w": 430, "h": 382, "shapes": board})
    close = button("spr_tts_tutup", 110, 44, "Tutup", "#ff7b72", "#e53935", "#8e1b1b", 20)
    sprites.append(close)
    sprites += level_select_art()
    return sprites


def tile_face(label, face, face2, edge, size, dy=0, emoji=None):
    s = [{"rect": [2, 6, 96, 92], "r": 18, "fill": "#1a0a4040"},
         {"rect": [2, 2 + dy, 96, 92], "r": 18, "fill": face, "fill2": face2, "outline": edge, "outline_w": 3}]
    if emoji:
        s.append({"emoji": emoji, "at": [50, 48 + dy], "size": 40})
    else:
        s.append(text(label, 50, 48 + dy, "FCOMIC", size, "#ffffff", outline=edge, outline_w=2.5))
    return {"shapes": s}


def level_select_art():
    """The level-select buttons (open, pressed or locked), the single-use letter tiles (armed,
    spent), the spare skip art and the backgrounds of the level rooms."""
    out = []
    for n in range(1, 12):
        name = "spr_olv_11" if n == 11 else "spr_olv%d" % n
        open_ = tile_face(str(n), "#66bb6a", "#2e7d32", "#1b5e20", 40)
        locked = tile_face("", "#b0bec5", "#78909c", "#455a64", 40, emoji="🔒")
        if n == 1:
            frames = [open_, tile_face("1", "#43a047", "#1b5e20", "#1b5e20", 40, dy=3)]
        elif n <= 3:
            frames = [open_, locked, locked]
        else:
            frames = [open_, locked]
        out.append({"name": name, "w": 100, "h": 100, "frames": frames})
    out.append({"name": "spr_tts_tile_${L}", "w": 44, "h": 44, "each": [{"L": chr(c)} for c in range(66, 91)],
                "frames": [{"shapes": [{"rect": [1, 1, 42, 42], "r": 8, "fill": "#fff59d", "fill2": "#fbc02d",
                                        "outline": "#a06a00", "outline_w": 2},
                                       text("${L}", 22, 22, "ffdrov_besar", 24, "#5d3a00")]},
                           {"shapes": [{"rect": [1, 1, 42, 42], "r": 8, "fill": "#e0e0e0", "fill2": "#bdbdbd",
                                        "outline": "#9e9e9e", "outline_w": 2},
                                       text("${L}", 22, 22, "ffdrov_besar", 24, "#9e9e9e")]}]})
    out.append(button("spr_tts_lewati", 120, 52, "Lewati", "#90caf9", "#1e88e5", "#0d47a1", 22))
    bg = [{"rect": [0, 0, 480, 800], "fill": "#5b6fd6", "fill2": "#3a3f9e"},
          {"rect": [40, 50, 400, 80], "r": 20, "fill": "#1a1450b0", "outline": "#ffffff60", "outline_w": 2}]
    out.append({"name": "spr_bg_level", "w": 480, "h": 800,
                "shapes": bg + [text("Pilih Level", 240, 90, "FCOMIC", 36, "#ffffff")]})
    out.append({"name": "spr_bg_level_${N}", "w": 480, "h": 800, "each": [{"N": n} for n in range(1, 12) if n != 3],
                "shapes": bg + [text("Level ${N}", 240, 90, "FCOMIC", 36, "#ffffff"),
                                text("Belum ada soal di level ini.", 240, 380, "FCOMIC", 24, "#ffffff"),
                                text("Tekan kembali untuk memilih level.", 240, 420, "FCOMIC", 20, "#e0e4ff")]})
    return out


def main():
    puzzles = read_source()
    check_crossings(puzzles)
    table = []
    for k, boxes in enumerate(puzzles, 1):
        rows = []
        for b, (h1, h2) in zip(boxes, hints(k, boxes)):
            rows.append({"word": b["word"], "dir": b["dir"], "len": b["len"], "col": b["col"], "row": b["row"],
                         "clue": wrap(b["clue"]), "hint1": h1, "hint2": h2})
        table.append({"boxes": rows})
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump({"puzzles": table}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(SPARE, "w", encoding="utf-8") as f:
        json.dump({"entries": spare_table(puzzles)}, f, indent=1, ensure_ascii=False)
        f.write("\n")
    with open(SPRITES, "w", encoding="utf-8") as f:
        json.dump({"_": "made by tools/build_tts.py from content/src/tts.txt; edit that and run the tool",
                   "sprites": art(puzzles)}, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    main()
