#!/usr/bin/env python3
"""Builds the survey-answer game's table and answer cards from content/src/kinrow.json:
content/kinrow.json (question, the four answers, the two hint lines of each level) and
assets/sprites/kinrow.json (card k's frame L-1 shows answer k of level L; the board).

A hint is two lines joined by "#": answers 1 and 2, then 3 and 4, each item "(k) " and the
answer's letters one cell apart, "_" for a hidden letter. The first hint hides the second letter
of every answer (or the letters a row names); the second shows the two longest answers whole
(or those a row names) and the rest as in the first.

    tools/build_kinrow.py
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CARD_W, CARD_H = 360, 34


def item(k, word, hidden):
    cells = ["_" if i + 1 in hidden else c for i, c in enumerate(word)]
    return "(%d) %s" % (k, " ".join(cells))


def lines(items):
    """Two lines whose second items start in one column where the gaps allow it."""
    a, b, c, d = items
    col = max(len(a), len(c)) + 3
    g1, g2 = col - len(a), col - len(c)
    if not (1 <= g1 <= 10 and 1 <= g2 <= 10):
        g1 = g2 = 3
    l1, l2 = a + " " * g1 + b, c + " " * g2 + d
    # Short lines are widened in their gap up to the least a line may hold.
    while len(l1) < 21 and g1 < 10:
        g1 += 1
        l1 = a + " " * g1 + b
    while len(l2) < 21 and g2 < 10:
        g2 += 1
        l2 = c + " " * g2 + d
    return l1 + "#" + l2


def hints(row):
    words = row["answers"]
    hide1 = {k: [2] for k in range(1, 5)}
    for k, pos in row.get("hide1", {}).items():
        hide1[int(k)] = pos
    longest = sorted(range(1, 5), key=lambda k: (-len(words[k - 1]), k))[:2]
    complete = set(row.get("complete2", longest))
    h1 = lines([item(k, words[k - 1], hide1[k]) for k in range(1, 5)])
    h2 = lines([item(k, words[k - 1], [] if k in complete else hide1[k]) for k in range(1, 5)])
    return h1, h2


def text(s, x, y, size, fill, font="FCOMIC", edge=None):
    t = {"text": s, "at": [x, y], "font": font, "size": size, "fill": fill}
    if edge:
        t.update(outline=edge, outline_w=2)
    return t


def card_frame(k, word):
    return [{"rect": [0, 0, CARD_W, CARD_H], "r": 8, "fill": "#fff8e1", "fill2": "#ffe082",
             "outline": "#ff8f00", "outline_w": 2},
            {"ellipse": [4, 3, 28, 28], "fill": "#ff8f00"},
            text(str(k), 18, 17, 20, "#ffffff"),
            text(word, CARD_W / 2 + 10, 17, 24, "#5d2c00")]


def board():
    """Frame 0 the closed board; 5 to 2 light rows 1 to 4 one by one; 1 the board at rest."""
    def rows(n):
        out = []
        for i in range(n):
            out += [{"rect": [24, 8 + i * 40, CARD_W + 12, CARD_H + 4], "r": 9, "fill": "#0d1b4f",
                     "outline": "#64b5f6", "outline_w": 2},
                    text(str(i + 1), 40, 27 + i * 40, 20, "#64b5f6")]
        return out
    base = [{"rect": [0, 0, 420, 168], "r": 16, "fill": "#1a237e", "fill2": "#0d1452",
             "outline": "#ffd54f", "outline_w": 4}]
    closed = [text("4 JAWABAN TERATAS", 210, 84, 28, "#ffd54f", edge="#5d4000")]
    frames = [closed, rows(4), rows(4), rows(3), rows(2), rows(1)]
    return {"_": "the answer board: closed, then its rows light up one by one",
            "name": "spr_papan_kinrow", "w": 420, "h": 168, "base": base, "frames": frames}


# The question is drawn at room y 40 and the hint at room y 290, so the room's view starts 84
# above the room: the shared header stands in that margin, and the background, stretched over
# the view, is laid out in screen coordinates (room y + 84).
TOP = 84
BOARD = (30, 110)
CONTENT_Y = 270  # the typed answer stands 88 below it, in the middle of the field
KEYS_Y = 432  # the typed-answer games' keyboard rows on screen
COLOUR = "#ff5c8a"


def background():
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    from header import header, shades
    light, dark, deep = shades(COLOUR)
    field = CONTENT_Y + 80 + TOP
    return {"_": "the survey room in screen coordinates: header, question panel, the strip of the hint lines, "
                 "the answer field and the keyboard tray",
            "name": "spr_bg_kinrow", "w": 480, "h": 800, "shapes": [
        {"rect": [0, 0, 480, 800], "fill": "#3949ab", "fill2": "#1a237e"},
        *header("Survei Berkata", "📋", COLOUR),
        # The question panel (the question's first line at room y 40).
        {"rect": [15, 32 + TOP - 8 + 4, 450, 86], "r": 20, "fill": "#0d145260"},
        {"rect": [14, 32 + TOP - 8, 452, 86], "r": 20, "fill": "#283593", "fill2": "#1a237e",
         "outline": "#ffd54f", "outline_w": 3},
        # The hint lines' strip (room y 290).
        {"rect": [14, 284 + TOP, 452, 58], "r": 14, "fill": "#0d1452d0", "outline": "#7986cb", "outline_w": 2},
        # The answer field, dark like the typed-answer games'.
        {"rect": [30, field - 2, 420, 52], "r": 21, "fill": "#ffffffe0", "fill2": light},
        {"rect": [34, field + 2, 412, 44], "r": 17, "fill": "#18224f", "fill2": "#2a3a7a", "outline": "#0f1638",
         "outline_w": 2},
        # The keyboard tray.
        {"rect": [0, 499, 480, 340], "r": 28, "fill": "#1a0a4040"},
        {"rect": [0, 504, 480, 340], "r": 28, "fill": dark, "fill2": deep},
        {"line": [28, 506, 452, 506], "outline": "#ffffff45", "outline_w": 2},
    ]}


def rooms():
    sys.path.insert(0, os.path.join(ROOT, "tools"))
    from make_rooms import keyboard, inst, place_in_order, save, KEY_DY
    from header import COIN_AT
    bottom = KEYS_Y + 4 * KEY_DY
    insts = [inst("OS1_kinrow", 0, CONTENT_Y), inst("OPAPAN4JAWABAN_kinrow", *BOARD)]
    for k in range(1, 5):
        insts.append(inst("ojawaban%d_kinrow" % k, -400, BOARD[1] + 27 + 40 * (k - 1)))
    insts += keyboard(KEYS_Y) + [inst("OPETUNJUK_kinrow", 10, bottom), inst("ook_new", 350, bottom),
                                 inst("o_coin", COIN_AT[0], COIN_AT[1] - TOP), inst("o_back_kinrow", 0, 0)]
    bg = {"color": "#1a237e", "sprite": "spr_bg_kinrow", "stretch": True}
    view = [0, -TOP, 480, 800]
    save({"name": "r_kinrow", "width": 480, "height": 800, "speed": 30, "view": view,
          "background": bg, "instances": insts})
    # The relay passes on after two frames; the screen keeps the play room meanwhile.
    save({"name": "r_extra_kinrow", "width": 480, "height": 800, "speed": 30, "view": view,
          "background": bg, "instances": [inst("o_lanjut_kinrow", 0, 0)], "keep_screen": True})
    place_in_order(["r_kinrow", "r_extra_kinrow"])


def main():
    with open(os.path.join(ROOT, "content", "src", "kinrow.json"), encoding="utf-8") as f:
        src = json.load(f)["rows"]
    out = []
    for r in src:
        h1, h2 = hints(r)
        row = {"question": r["question"], "answer": r["answers"][0]}
        for k in range(2, 5):
            row["answer%d" % k] = r["answers"][k - 1]
        # Further forms a card accepts as its own word: "|" between them.
        for k, forms in sorted(r.get("also", {}).items()):
            row["also%s" % k] = "|".join(forms)
        row.update(hint1=h1, hint2=h2)
        out.append(row)
    with open(os.path.join(ROOT, "content", "kinrow.json"), "w", encoding="utf-8") as f:
        f.write('{"rows": [\n' + ",\n".join(" " + json.dumps(r, ensure_ascii=False) for r in out) + "\n]}\n")
    sprites = [background(), board()]
    for k in range(1, 5):
        sprites.append({"name": "spr_kinrow_card_%d" % k, "w": CARD_W, "h": CARD_H,
                        "origin": [CARD_W // 2, CARD_H // 2],
                        "frames": [card_frame(k, r["answers"][k - 1]) for r in src]})
    with open(os.path.join(ROOT, "assets", "sprites", "kinrow.json"), "w", encoding="utf-8") as f:
        json.dump(sprites, f, ensure_ascii=False, indent=1)
        f.write("\n")
    rooms()


if __name__ == "__main__":
    main()
