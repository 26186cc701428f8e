#!/usr/bin/env python3
"""Builds the picture game ("Tebak Gambar") from content/src/gambar.txt:

    assets/sprites/gambar.json   spr_tebak_gambar (one 360x360 rebus card per level) and
                                 spr_bg_gambar_tall (the game's play-room background)
    content/gambar.json          the level table: answer, first hint, second hint

The source line format is described at the top of content/src/gambar.txt. Run it after
editing the source or the drawing code:

    tools/build_gambar.py
"""
import colorsys
import json
import math
import os
import sys

from sprite_json import sprite_file_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "gambar.txt")
TABLE = os.path.join(ROOT, "content", "gambar.json")
SPRITES = os.path.join(ROOT, "assets", "sprites", "gambar.json")

CARD = 360
SEPARATORS = {"+", "&", ">"}


def fail(msg):
    sys.exit("build_gambar: " + msg)


# ---- level table ------------------------------------------------------------------------------


def spell(answer):
    """Letters separated by one blank, two blanks between words."""
    return "  ".join(" ".join(word) for word in answer.split(" "))


def default_hide(words):
    for wi, w in enumerate(words):
        if len(w) >= 3:
            return [(wi, 1)]
    fail("no word of three letters or more in " + " ".join(words))


def parse_hide(spec, words, where):
    if not spec:
        return default_hide(words)
    out = []
    for item in spec.split():
        try:
            wi, li = (int(x) - 1 for x in item.split("."))
        except ValueError:
            fail(f"{where}: bad hide \"{item}\" (want word.letter)")
        if not (0 <= wi < len(words)) or not (0 < li < len(words[wi]) - 1):
            fail(f"{where}: hide {item} is outside the word or its first/last letter")
        out.append((wi, li))
    return out


def first_hint(answer, hides):
    words = [list(w) for w in answer.split(" ")]
    for wi, li in hides:
        words[wi][li] = "_"
    return "  ".join(" ".join(w) for w in words)


def read_source():
    levels = []
    with open(SRC, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) not in (3, 4) or (len(parts) == 4 and not parts[3].startswith("+")):
                fail(f"{SRC}:{n}: expected ANSWER | HIDE | PICTURE [| +FURTHER, ANSWERS]")
            answer, hide, picture = parts[:3]
            also = [a.strip() for a in parts[3][1:].split(",") if a.strip()] if len(parts) == 4 else []
            words = answer.split(" ")
            levels.append({"answer": answer, "hides": parse_hide(hide, words, f"{SRC}:{n}"),
                           "picture": picture, "line": n, "also": also})
    return levels


def write_table(levels):
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write('{"rows": [\n')
        for i, lv in enumerate(levels):
            row = {"answer": lv["answer"], "hint1": first_hint(lv["answer"], lv["hides"]),
                   "hint2": spell(lv["answer"])}
            if lv["also"]:
                row["also"] = lv["also"]
            f.write(" " + json.dumps(row, ensure_ascii=False) + ("," if i + 1 < len(levels) else "") + "\n")
        f.write("]}\n")


# ---- colours ----------------------------------------------------------------------------------


def hsl(h, s, l, alpha=None):
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360.0, l, s)
    out = "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))
    return out + ("%02x" % alpha if alpha is not None else "")


def palette(k):
    # The golden angle keeps neighbouring levels' pastels far apart on the colour wheel.
    h = (k * 137.508 + 20) % 360
    return {"light": hsl(h, 0.85, 0.95), "light2": hsl(h, 0.70, 0.88), "edge": hsl(h, 0.45, 0.72),
            "ink": hsl(h, 0.55, 0.33), "soft": hsl(h, 0.60, 0.80)}


# ---- card pieces ------------------------------------------------------------------------------


def r1(v):
    return round(v, 1)


def emoji(e, x, y, size, rotation=0):
    s = {"emoji": e, "at": [r1(x), r1(y)], "size": size}
    if rotation:
        s["rotation"] = rotation
    return s


def sparkle(cx, cy, r, fill):
    k = r * 0.3
    pts = [cx, cy - r, cx + k, cy - k, cx + r, cy, cx + k, cy + k, cx, cy + r, cx - k, cy + k, cx - r, cy, cx - k, cy - k]
    return {"polygon": [r1(p) for p in pts], "fill": fill}


def card(pal):
    return [
        {"rect": [6, 10, 348, 346], "r": 36, "fill": "#00000022"},
        {"rect": [4, 4, 352, 348], "r": 36, "fill": pal["light"], "fill2": pal["light2"], "outline": pal["edge"],
         "outline_w": 3},
        {"rect": [16, 12, 328, 44], "r": 22, "fill": "#ffffff90", "fill2": "#ffffff00"},
        {"ellipse": [252, 262, 150, 150], "fill": "#ffffff30"},
        {"ellipse": [-40, -30, 120, 120], "fill": "#ffffff38"},
        sparkle(36, 322, 9, "#ffffffc0"),
        sparkle(326, 36, 8, "#ffffffc0"),
        {"ellipse": [318, 310, 10, 10], "fill": pal["soft"]},
        {"ellipse": [28, 40, 8, 8], "fill": pal["soft"]},
    ]


def separator(kind, x, y, pal, size=60):
    if kind == ">":
        w, h = 26, 14
        pts = [x - w, y - h / 2, x + 2, y - h / 2, x + 2, y - h * 1.4, x + w, y, x + 2, y + h * 1.4, x + 2, y + h / 2,
               x - w, y + h / 2]
        return [{"polygon": [r1(p) for p in pts], "fill": pal["ink"], "outline": "#ffffff", "outline_w": 3}]
    return [{"text": kind, "at": [r1(x), r1(y)], "font": "ffdrov_big", "size": size, "fill": pal["ink"],
             "outline": "#ffffff", "outline_w": 3}]


def song_note(pal):
    # A small note badge: the picture is the title or first line of a children's song.
    return [{"ellipse": [14, 14, 54, 54], "fill": "#ffffffc0", "outline": pal["edge"], "outline_w": 2},
            emoji("🎵", 41, 41, 36)]


# ---- parts ------------------------------------------------------------------------------------


def group(glyphs, x, y, size):
    """Several emoji drawn as one part, inside a box of `size`."""
    n = len(glyphs)
    if n == 2:
        s = size * 0.7
        return [emoji(glyphs[0], x - size * 0.22, y - size * 0.05, s), emoji(glyphs[1], x + size * 0.22, y + size * 0.05, s)]
    if n == 3:
        s = size * 0.56
        spots = [(0, -0.25), (-0.3, 0.24), (0.3, 0.24)]
        return [emoji(g, x + dx * size, y + dy * size, s) for g, (dx, dy) in zip(glyphs, spots)]
    fail("groups of 2 or 3 emoji only")


def kerupuk(x, y, size, pal):
    """A round shrimp cracker hanging from a string, as at the Independence Day contest."""
    r = size * 0.46
    out = [{"line": [x - size * 0.55, y - r - 6, x + size * 0.55, y - r - 6], "outline": "#8a6a3a", "outline_w": 3},
           {"line": [x, y - r - 6, x, y - r + 8], "outline": "#8a6a3a", "outline_w": 2}]
    pts = []
    for i in range(28):
        a = 2 * math.pi * i / 28
        rr = r * (1.0 if i % 2 == 0 else 0.93)
        pts += [r1(x + rr * math.cos(a)), r1(y + 6 + rr * math.sin(a))]
    out.append({"polygon": pts, "fill": "#f6e3b0", "outline": "#d2a85a", "outline_w": 3})
    out.append({"ellipse": [r1(x - r * 0.62), r1(y + 6 - r * 0.62), r1(r * 1.24), r1(r * 1.24)],
                "outline": "#e4c47e", "outline_w": 2})
    for dx, dy, d in [(-0.35, -0.2, 7), (0.2, -0.4, 6), (0.38, 0.15, 7), (-0.1, 0.35, 6), (0.02, -0.02, 5),
                      (-0.45, 0.3, 5)]:
        out.append({"ellipse": [r1(x + dx * r - d / 2), r1(y + 6 + dy * r - d / 2), d, d], "fill": "#e8cc8a"})
    return out


def kebakaran(x, y, size, pal):
    """A house on fire: flames rise over its roof and out of its side, so it reads as a fire (kebakaran),
    not as a house and a flame side by side."""
    return [emoji("🏠", x, y + size * 0.1, size * 0.92),
            emoji("🔥", x - size * 0.26, y - size * 0.3, size * 0.42, -12),
            emoji("🔥", x + size * 0.06, y - size * 0.38, size * 0.5),
            emoji("🔥", x + size * 0.33, y - size * 0.12, size * 0.4, 14)]


PART_SCENES = {"kerupuk": kerupuk, "kebakaran": kebakaran}


def part(tok, x, y, size, pal):
    if tok.startswith("@"):
        fn = PART_SCENES.get(tok[1:])
        if not fn:
            fail("unknown part scene " + tok)
        return fn(x, y, size, pal)
    if "," in tok:
        return group(tok.split(","), x, y, size)
    return [emoji(tok, x, y, size)]


# ---- whole-card scenes ------------------------------------------------------------------------


def scene_cicak(pal):
    """Two house lizards on a brick wall."""
    out = [{"rect": [40, 70, 280, 240], "r": 14, "fill": "#e9b48a", "outline": "#b97a4f", "outline_w": 3}]
    for row in range(6):
        y = 70 + row * 40
        if row:
            out.append({"line": [42, y, 318, y], "outline": "#c98c5e", "outline_w": 3})
        off = 0 if row % 2 == 0 else 35
        for x in range(40 + off + 70, 320, 70):
            out.append({"line": [x, y + 2, x, y + 38], "outline": "#c98c5e", "outline_w": 3})
    out.append(emoji("🦎", 130, 150, 104, rotation=35))
    out.append(emoji("🦎", 240, 236, 104, rotation=-20))
    return out


def scene_balon(pal):
    """Five balloons."""
    spots = [(78, 138), (180, 110), (282, 138), (128, 252), (232, 252)]
    return [emoji("🎈", x, y, 96) for x, y in spots]


def scene_gula(pal):
    """A heap of sugar cubes, and ants coming for it."""
    out = []
    cubes = [(128, 232), (180, 232), (232, 232), (154, 184), (206, 184), (180, 136)]
    for cx, cy in cubes:
        out.append({"rect": [cx - 25, cy - 25, 50, 50], "r": 7, "fill": "#ffffff", "fill2": "#eef0f4",
                    "outline": "#b9c0cc", "outline_w": 3})
        out.append({"rect": [cx - 17, cy - 19, 22, 8], "r": 4, "fill": "#ffffffd0"})
    out += [sparkle(118, 138, 9, "#ffffff"), sparkle(250, 150, 7, "#ffffff")]
    out.append(emoji("🐜", 62, 284, 92, rotation=20))
    out.append(emoji("🐜", 298, 284, 92, rotation=-20))
    out.append(emoji("🐜", 298, 118, 76, rotation=-40))
    return out


def scene_udang(pal):
    """A shrimp peeking out from behind a rock."""
    return [emoji("🦐", 128, 168, 112, rotation=-20),
            emoji("🪨", 206, 214, 204),
            {"ellipse": [60, 300, 240, 22], "fill": "#00000018"}]


SCENES = {"cicak": scene_cicak, "balon": scene_balon, "gula": scene_gula, "udang": scene_udang}


# ---- layout -----------------------------------------------------------------------------------


def parse_picture(text, where):
    song = False
    rows = [[]]
    scene = None
    for tok in text.split():
        if tok == "~":
            song = True
        elif tok == "/":
            rows.append([])
        elif tok.startswith("@") and tok[1:] in SCENES:
            scene = tok[1:]
        else:
            rows[-1].append(tok)
    for row in rows:
        for i, tok in enumerate(row):
            if (i % 2 == 1) != (tok in SEPARATORS):
                fail(f"{where}: parts and separators must alternate in \"{text}\"")
        if row and len(row) % 2 == 0:
            fail(f"{where}: a row ends with a separator in \"{text}\"")
    return song, scene, [r for r in rows if r]


def layout_row(row, y, size, pal):
    """Two parts with a separator between them, centred across the card."""
    out = []
    if len(row) == 1:
        return part(row[0], CARD / 2, y, size, pal)
    if len(row) != 3:
        fail("a row holds one or two parts")
    out += part(row[0], 88, y, size, pal)
    out += separator(row[1], 180, y, pal)
    out += part(row[2], 272, y, size, pal)
    return out


def picture_shapes(text, pal, where):
    song, scene, rows = parse_picture(text, where)
    shapes = []
    if scene:
        shapes += SCENES[scene](pal)
    elif len(rows) == 1 and len(rows[0]) == 3:
        shapes += layout_row(rows[0], 182, 120, pal)
    elif len(rows) == 1 and len(rows[0]) == 5:
        # Three parts: two on top, the third under the second separator.
        a, s1, b, s2, c = rows[0]
        shapes += part(a, 90, 102, 106, pal)
        shapes += separator(s1, 180, 102, pal, 52)
        shapes += part(b, 270, 102, 106, pal)
        shapes += separator(s2, 180, 188, pal, 52)
        shapes += part(c, 180, 274, 106, pal)
    elif len(rows) == 2 and all(len(r) == 3 for r in rows):
        shapes += layout_row(rows[0], 102, 104, pal)
        shapes += layout_row(rows[1], 262, 104, pal)
    else:
        fail(f"{where}: no layout for \"{text}\"")
    if song:
        shapes += song_note(pal)
    return shapes


# ---- play-room background ---------------------------------------------------------------------

C, CL, CD, CK, CT, CT2 = "#13b5a2", "#47c5b6", "#109485", "#095149", "#009180", "#007769"


def background():
    """The taller play room of this game, drawn like the other typed-answer rooms."""
    W, H = 480, 800
    s = [{"rect": [0, 0, W, H], "fill": C, "fill2": CD}]
    for x in range(-960, 513, 64):
        s.append({"polygon": [x, 0, x + 30, 0, x + 30 + H, H, x + H, H], "fill": "#ffffff10"})
    # Confetti along both edges, beside the picture frame.
    edge = [(7.4, 201.2, 7), (2.7, 120.4, 6), (8.3, 374.2, 5), (476.6, 178.9, 7), (469.8, 265.8, 6),
            (468.6, 154.9, 6), (6.0, 430.0, 6), (474.0, 420.0, 6)]
    for x, y, r in edge:
        s.append(sparkle(x, y, r, "#ffffff38"))
    for x, y, d in [(1.9, 141.2, 6.6), (0.0, 247.1, 5.1), (4.2, 341.9, 4.1), (467.2, 132.5, 4.5), (470.6, 206.1, 7.5),
                    (471.7, 223.0, 6.2), (3.0, 300.0, 5.0), (468.0, 380.0, 6.0)]:
        s.append({"ellipse": [x, y, d, d], "fill": "#ffffff30"})
    for x, y, d in [(2.5, 115.4, 12.0), (-2.4, 223.2, 9.5), (-1.7, 160.9, 9.8), (473.6, 109.6, 8.2),
                    (466.6, 336.3, 9.0), (465.4, 267.0, 11.5), (-3.0, 400.0, 10.0), (468.0, 440.0, 10.0)]:
        s.append({"ellipse": [x, y, d, d], "outline": "#ffffff30", "outline_w": 1.5})
    # Header: the coin display sits at (12,12), so x 0..190 stays plain.
    s += [
        {"rect": [0, 84, W, 9], "fill": "#1a0a4038", "fill2": "#1a0a4000"},
        {"rect": [0, 0, W, 84], "fill": CL, "fill2": C},
        {"rect": [0, 77, W, 7], "fill": CD},
        {"rect": [0, 0, W, 34], "fill": "#ffffff30", "fill2": "#ffffff00"},
        {"ellipse": [300, -70, 150, 150], "fill": "#ffffff12"},
        {"ellipse": [392, 22, 120, 120], "fill": "#ffffff10"},
        sparkle(214, 20, 6, "#ffffff70"),
        sparkle(404, 70, 4.5, "#ffffff60"),
        {"ellipse": [466, 10, 6, 6], "fill": "#ffffff60"},
        {"ellipse": [418, 17, 50, 50], "fill": CK + "40"},
        {"ellipse": [418, 14, 50, 50], "fill": "#ffffff50", "fill2": "#ffffff20", "outline": "#ffffffb0",
         "outline_w": 2.5},
        {"emoji": "🖼️", "at": [443, 39], "size": 34},
        {"text": "Tebak Gambar", "at": [411, 42], "align": "right", "font": "FCOMIC", "size": 28, "fill": CK,
         "outline": CK, "outline_w": 3},
        {"text": "Tebak Gambar", "at": [411, 39], "align": "right", "font": "FCOMIC", "size": 28, "fill": "#ffffff",
         "outline": CK, "outline_w": 3},
    ]
    # Picture frame: the level's card is drawn at (60,96), 360x360.
    s += [
        {"rect": [47, 94, 386, 376], "r": 28, "fill": CK + "60"},
        {"rect": [46, 89, 388, 376], "r": 28, "fill": "#ffffff", "outline": CK + "50", "outline_w": 2},
        {"rect": [53, 92, 374, 370], "r": 24, "fill": "#fffcf4", "fill2": "#fff5e1", "outline": "#f1dfbc",
         "outline_w": 2},
    ]
    # Hint strip around the hint line (top at y 486), dark: the hint is drawn in white.
    s += [
        {"rect": [14, 482, 452, 36], "r": 18, "fill": CK + "50"},
        {"rect": [14, 480, 452, 36], "r": 15, "fill": "#0b5e54", "fill2": "#084a42", "outline": "#ffffffb0",
         "outline_w": 2},
    ]
    # Dark answer box, x 30..450, y 518..564, around the typed answer (top at y 525).
    s += [
        {"rect": [30, 521, 420, 46], "r": 18, "fill": CK + "70"},
        {"rect": [30, 518, 420, 46], "r": 18, "fill": "#ffffffe0", "fill2": CL},
        {"rect": [33, 521, 414, 40], "r": 15, "fill": "#18224f", "fill2": "#2a3a7a", "outline": "#0f1638",
         "outline_w": 2},
        {"rect": [35, 523, 410, 14], "r": 13, "fill": "#00000060", "fill2": "#00000000"},
        {"line": [56, 556, 424, 556], "outline": "#ffffff1c", "outline_w": 2},
    ]
    # Keyboard tray from y 568 (key rows at 572, 616, 660, 704, buttons at 748).
    s += [
        {"rect": [0, 564, W, 250], "r": 28, "fill": "#1a0a4040"},
        {"rect": [0, 568, W, 250], "r": 28, "fill": CT, "fill2": CT2},
        {"line": [28, 570, 452, 570], "outline": "#ffffff45", "outline_w": 2},
        {"rect": [5, 573, 470, 224], "r": 22, "fill": "#00000020", "fill2": "#00000008"},
    ]
    return {"_": "the picture game's play room: header (coin display at left), picture frame, dark hint strip (its "
                 "hint is drawn white), dark answer box, keyboard tray",
            "name": "spr_bg_gambar_tall", "w": W, "h": H, "origin": [0, 0], "shapes": s}


# ---- output -----------------------------------------------------------------------------------


def main():
    levels = read_source()
    frames = []
    for k, lv in enumerate(levels):
        pal = palette(k)
        where = f"{SRC}:{lv['line']}"
        shapes = card(pal) + picture_shapes(lv["picture"], pal, where)
        frames.append({"_": f"{k + 1}: {lv['answer']}", "shapes": shapes})
    cards = {"_": "Tebak Gambar: level k is frame k-1; made by tools/build_gambar.py from content/src/gambar.txt",
             "name": "spr_tebak_gambar", "w": CARD, "h": CARD, "origin": [0, 0], "frames": frames}
    with open(SPRITES, "w", encoding="utf-8") as f:
        f.write(sprite_file_text([cards, background()]))
    write_table(levels)
    hidden = sum(len(lv["hides"]) for lv in levels)
    print(f"build_gambar: {len(levels)} levels, {hidden} hidden letters")


if __name__ == "__main__":
    main()
