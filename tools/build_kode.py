#!/usr/bin/env python3
"""Builds the code-riddle game ("Tebak Kode") from content/src/kode.json:

    content/kode.json          the level table: answer, story line, both hints, and "also" (further
                               accepted answers) where the riddle has one
    assets/sprites/kode.json   the chat panel (frame 0 empty, frames 5k-4..5k riddle k with 1..5
                               messages), the right/wrong pictures, the clear button, the room
                               background

Bubbles are laid out here, not at run time, so the text widths are estimated from the font files'
own advance widths; every line is checked to fit its bubble and every chat to fit the panel.
Run it after editing the source:  tools/build_kode.py   (or tools/build_kode.py OUT_ROOT to write
the two files under another tree, for a look before they replace the real ones)
"""
import json
import math
import os
import random
import struct
import sys

from sprite_json import sprite_file_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src", "kode.json")
OUT_ROOT = sys.argv[1] if len(sys.argv) > 1 else ROOT
OUT_TABLE = os.path.join(OUT_ROOT, "content", "kode.json")
OUT_SPRITES = os.path.join(OUT_ROOT, "assets", "sprites", "kode.json")

# fonts.json "ffcomic": the chat and the story line (drawn by the game) share it.
COMIC_FILE = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
CHAT_FONT = "ffcomic"

RIDDLES = 42
# Hint exceptions by riddle number.
HINT1_MIDDLE_TOO = {2}          # five letters: the third shows as well
HINT1_FIRST_ONLY = {14, 23}     # three letters: "X _ _"
HINT2_WHOLE = {3, 24, 34}       # three letters: the whole answer

# Chat panel geometry (sprite pixels).
PANEL_W, PANEL_H = 440, 300
HEADER_H = 30
FIRST_TOP = 34
GAP = 4
LINE_H = 24
PAD_X, PAD_Y = 10, 5
SIDE = 8
BUBBLE_MAX_W = 356
PANEL_BOTTOM = PANEL_H - 4
TEXT_PX, NAME_PX, EMOJI_PX = 21, 17, 22
EMOJI_ADVANCE = 24  # a 22 px colour glyph is 23.4 px wide
NAME_GAP = 7
TEXT_COLOR = "#1f2a33"
LEFT_FILL, RIGHT_FILL = "#ffffff", "#d9fdd3"

STORY_PX, STORY_WRAP, STORY_LINES = 22, 360, 3


PROBLEMS = []


def fail(msg):
    sys.exit("build_kode: " + msg)


def problem(msg):
    """A fault in the source; all of them are listed before the build stops."""
    PROBLEMS.append(msg)


# ------------------------------------------------------------------ font metrics

class Metrics:
    """Advance widths from a TrueType/OpenType file (hmtx + a format-4 cmap)."""

    def __init__(self, path):
        try:
            data = open(path, "rb").read()
        except OSError as e:
            fail(f"cannot read {path}: {e}")
        tables = {}
        for i in range(struct.unpack(">H", data[4:6])[0]):
            tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
            tables[tag.decode("latin-1")] = off
        self.upem = struct.unpack(">H", data[tables["head"] + 18:tables["head"] + 20])[0]
        n_metrics = struct.unpack(">H", data[tables["hhea"] + 34:tables["hhea"] + 36])[0]
        hm = tables["hmtx"]
        self.adv = [struct.unpack(">H", data[hm + 4 * i:hm + 4 * i + 2])[0] for i in range(n_metrics)]
        self.cmap = {}
        cm = tables["cmap"]
        for i in range(struct.unpack(">H", data[cm + 2:cm + 4])[0]):
            pid, _, off = struct.unpack(">HHI", data[cm + 4 + 8 * i:cm + 12 + 8 * i])
            sub = cm + off
            if pid != 3 or struct.unpack(">H", data[sub:sub + 2])[0] != 4:
                continue
            seg2 = struct.unpack(">H", data[sub + 6:sub + 8])[0]
            n = seg2 // 2
            ends = struct.unpack(f">{n}H", data[sub + 14:sub + 14 + seg2])
            starts = struct.unpack(f">{n}H", data[sub + 16 + seg2:sub + 16 + 2 * seg2])
            deltas = struct.unpack(f">{n}h", data[sub + 16 + 2 * seg2:sub + 16 + 3 * seg2])
            ro = sub + 16 + 3 * seg2
            ranges = struct.unpack(f">{n}H", data[ro:ro + seg2])
            for k in range(n):
                for c in range(starts[k], min(ends[k], 0xFFFE) + 1):
                    if ranges[k] == 0:
                        g = (c + deltas[k]) & 0xFFFF
                    else:
                        at = ro + 2 * k + ranges[k] + 2 * (c - starts[k])
                        g = struct.unpack(">H", data[at:at + 2])[0]
                        if g:
                            g = (g + deltas[k]) & 0xFFFF
                    self.cmap[c] = g
            break

    def width(self, text, px, slack=True):
        """Rounded advances, as the renderer places glyphs (kerning only narrows this a little);
        `slack` adds a margin for fitting checks, left off where it would only widen gaps."""
        w = 0
        for ch in text:
            g = self.cmap.get(ord(ch), 0)
            w += round(self.adv[min(g, len(self.adv) - 1)] * px / self.upem)
        return w * 1.02 + 1 if slack else w


def is_emoji(ch):
    c = ord(ch)
    return 0x1F000 <= c <= 0x1FAFF or 0x2600 <= c <= 0x27BF or 0x2B00 <= c <= 0x2BFF or 0x2300 <= c <= 0x23FF


def runs(line):
    """Splits a line into ("text", s) and ("emoji", ch) pieces."""
    out = []
    for ch in line:
        if ch == "\ufe0f":
            continue
        if ch == "\u200d" or 0x1F1E6 <= ord(ch) <= 0x1F1FF:
            fail(f"joined emoji and flags do not render: {line!r}")
        if is_emoji(ch):
            out.append(("emoji", ch))
        elif out and out[-1][0] == "text":
            out[-1] = ("text", out[-1][1] + ch)
        else:
            out.append(("text", ch))
    return out


def line_width(line, m):
    return sum(EMOJI_ADVANCE if kind == "emoji" else m.width(s, TEXT_PX) for kind, s in runs(line))


def wrap_count(text, m, px, wrap):
    lines, cur = 0, ""
    for word in text.split(" "):
        trial = word if not cur else cur + " " + word
        if cur and m.width(trial, px) > wrap:
            lines += 1
            cur = word
        else:
            cur = trial
    return lines + (1 if cur else 0)


# ------------------------------------------------------------------ level table

def spaced(letters):
    return " ".join(letters)


def hints(number, answer):
    n = len(answer)
    if number in HINT1_FIRST_ONLY:
        h1 = [answer[0]] + ["_"] * (n - 1)
    else:
        h1 = [answer[0]] + ["_"] * (n - 2) + [answer[-1]]
        if number in HINT1_MIDDLE_TOO:
            h1[2] = answer[2]
    if number in HINT2_WHOLE:
        h2 = list(answer)
    else:
        h2 = list(answer)
        h2[1] = "_"
    return spaced(h1), spaced(h2)


def write_table(riddles):
    lines = []
    for i, r in enumerate(riddles, 1):
        h1, h2 = hints(i, r["answer"])
        row = {"answer": r["answer"], "question": r["story"], "hint1": h1, "hint2": h2}
        if r.get("also"):
            row["also"] = r["also"]
        lines.append(" " + json.dumps(row, ensure_ascii=False))
    with open(OUT_TABLE, "w", encoding="utf-8") as f:
        f.write('{"rows": [\n' + ",\n".join(lines) + "\n]}\n")


# ------------------------------------------------------------------ chat panel

def bubble_shapes(index, sender, colour, text, top, m):
    """Shapes of one bubble whose top edge is at `top`; returns (shapes, height)."""
    lines = text.split("\n")
    name_w = m.width(sender, NAME_PX)
    widths = [line_width(l, m) for l in lines]
    widths[0] += name_w + NAME_GAP
    w = round(max(widths) + 2 * PAD_X)
    if w > BUBBLE_MAX_W:
        problem(f"{sender}: {text!r} is {w} px wide, the bubble holds {BUBBLE_MAX_W}")
    h = 2 * PAD_Y + LINE_H * len(lines)
    left = index % 2 == 0
    x = SIDE if left else PANEL_W - SIDE - w
    fill = LEFT_FILL if left else RIGHT_FILL
    tail = ([x - 7, top, x + 12, top, x + 12, top + 12] if left else
            [x + w + 7, top, x + w - 12, top, x + w - 12, top + 12])
    shapes = [
        {"rect": [x, top + 1.5, w, h], "r": 10, "fill": "#3b2a1a22"},
        {"polygon": tail, "fill": fill},
        {"rect": [x, top, w, h], "r": 10, "fill": fill},
    ]
    for li, line in enumerate(lines):
        cy = top + PAD_Y + LINE_H * li + LINE_H / 2
        cx = x + PAD_X
        if li == 0:
            shapes.append({"text": sender, "at": [cx, cy + 1], "font": CHAT_FONT, "size": NAME_PX,
                           "align": "left", "fill": colour})
            cx += m.width(sender, NAME_PX, slack=False) + NAME_GAP
        for kind, s in runs(line):
            if kind == "emoji":
                shapes.append({"emoji": s, "at": [round(cx + EMOJI_ADVANCE / 2, 1), cy], "size": EMOJI_PX})
                cx += EMOJI_ADVANCE
            else:
                body = s.strip(" ")
                if body:
                    lead = s[:len(s) - len(s.lstrip(" "))]
                    at = cx + m.width(lead, TEXT_PX, slack=False)
                    shapes.append({"text": body, "at": [round(at, 1), cy], "font": CHAT_FONT, "size": TEXT_PX, "align": "left",
                                   "fill": TEXT_COLOR})
                cx += m.width(s, TEXT_PX, slack=False) + 1
    return shapes, h


def wallpaper():
    rnd = random.Random(7)
    shapes = [
        {"rect": [0, 0, PANEL_W, PANEL_H], "r": 10, "fill": "#efe7dc", "fill2": "#e4d9c8"},
    ]
    for _ in range(46):
        x, y = rnd.uniform(6, PANEL_W - 6), rnd.uniform(HEADER_H + 6, PANEL_H - 6)
        kind = rnd.randrange(3)
        if kind == 0:
            d = rnd.uniform(5, 10)
            shapes.append({"ellipse": [round(x, 1), round(y, 1), round(d, 1), round(d, 1)],
                           "outline": "#8a6d4a1c", "outline_w": 1.5})
        elif kind == 1:
            s = rnd.uniform(3, 5)
            shapes.append({"line": [round(x - s, 1), round(y, 1), round(x + s, 1), round(y, 1)], "outline": "#8a6d4a1c"})
            shapes.append({"line": [round(x, 1), round(y - s, 1), round(x, 1), round(y + s, 1)], "outline": "#8a6d4a1c"})
        else:
            shapes.append({"text": rnd.choice("?!*"), "at": [round(x, 1), round(y, 1)], "font": "ffdrov",
                           "size": 14, "fill": "#8a6d4a22", "rotation": rnd.randrange(-30, 30)})
    shapes += [
        {"rect": [0, 0, PANEL_W, HEADER_H], "r": 10, "fill": "#138aa8", "fill2": "#0d6a82"},
        {"rect": [0, HEADER_H / 2, PANEL_W, HEADER_H / 2], "fill": "#0f7893", "fill2": "#0d6a82"},
        {"rect": [0, HEADER_H, PANEL_W, 3], "fill": "#0a3d4a30", "fill2": "#0a3d4a00"},
        {"ellipse": [5, 3, 24, 24], "fill": "#ffffff38", "outline": "#ffffff70", "outline_w": 1.5},
        {"emoji": "🔐", "at": [17, 15], "size": 15},
        {"text": "Grup Tebak Kode", "at": [36, 15], "font": "ffdrov", "size": 16, "align": "left", "fill": "#ffffff"},
        {"text": "Rina, Dodi, Sari, Bima", "at": [PANEL_W - 10, 15.5], "font": "default", "size": 12,
         "align": "right", "fill": "#cdeef6"},
    ]
    return shapes


def waiting_frame():
    cx, cy = PANEL_W / 2, (HEADER_H + PANEL_H) / 2
    return [
        {"ellipse": [cx - 34, cy - 62, 68, 68], "fill": "#ffffff70"},
        {"emoji": "💬", "at": [cx, cy - 28], "size": 40},
        {"rect": [cx - 100, cy + 14, 200, 30], "r": 15, "fill": "#ffffffc8", "outline": "#8a6d4a30", "outline_w": 1},
        {"text": "Menunggu pesan...", "at": [cx, cy + 29], "font": "ffdrov", "size": 15, "fill": "#6b6258"},
        {"ellipse": [cx - 17, cy + 54, 8, 8], "fill": "#8a6d4a50"},
        {"ellipse": [cx - 4, cy + 54, 8, 8], "fill": "#8a6d4a80"},
        {"ellipse": [cx + 9, cy + 54, 8, 8], "fill": "#8a6d4ab0"},
    ]


def chat_panel(riddles, senders, m):
    frames = [{"shapes": waiting_frame()}]
    for k, r in enumerate(riddles, 1):
        top = FIRST_TOP
        for i, (sender, text) in enumerate(r["chat"]):
            shapes, h = bubble_shapes(i, sender, senders[sender], text, top, m)
            top += h + GAP
            frame = {"shapes": shapes}
            if i:
                frame = {"like": len(frames) - 1, "shapes": shapes}
            frames.append(frame)
        if top - GAP > PANEL_BOTTOM:
            problem(f"riddle {k} ({r['answer']}): the chat is {top - GAP} px tall, the panel holds {PANEL_BOTTOM}")
    return {"_": "the group chat: frame 0 waits; frames 5k-4..5k show riddle k's first 1..5 messages",
            "name": "spr_opsn", "w": PANEL_W, "h": PANEL_H, "origin": [0, 0],
            "base": wallpaper(), "frames": frames}


# ------------------------------------------------------------------ other pictures

def star(cx, cy, r, fill):
    q = r * 0.28
    pts = [cx, cy - r, cx + q, cy - q, cx + r, cy, cx + q, cy + q, cx, cy + r, cx - q, cy + q, cx - r, cy, cx - q, cy - q]
    return {"polygon": [round(p, 1) for p in pts], "fill": fill}


def confetti(rnd, n, colours, box):
    x0, y0, x1, y1 = box
    out = []
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        kind = rnd.randrange(3)
        c = rnd.choice(colours)
        if kind == 0:
            a = rnd.uniform(0, math.pi)
            w, h = rnd.uniform(8, 13), rnd.uniform(4, 6)
            dx, dy = math.cos(a), math.sin(a)
            pts = [x - dx * w / 2 - dy * h / 2, y - dy * w / 2 + dx * h / 2,
                   x + dx * w / 2 - dy * h / 2, y + dy * w / 2 + dx * h / 2,
                   x + dx * w / 2 + dy * h / 2, y + dy * w / 2 - dx * h / 2,
                   x - dx * w / 2 + dy * h / 2, y - dy * w / 2 - dx * h / 2]
            out.append({"polygon": [round(p, 1) for p in pts], "fill": c})
        elif kind == 1:
            d = rnd.uniform(5, 9)
            out.append({"ellipse": [round(x, 1), round(y, 1), round(d, 1), round(d, 1)], "fill": c})
        else:
            s = rnd.uniform(6, 10)
            out.append({"line": [round(x, 1), round(y, 1), round(x + s * 0.6, 1), round(y + s * 0.5, 1),
                                 round(x + s * 1.2, 1), round(y, 1)], "outline": c, "outline_w": 3})
    return out


def clip(pts, x0, y0, x1, y1):
    """A convex polygon cut to a box (Sutherland-Hodgman), so rays stay inside their card."""
    poly = list(zip(pts[::2], pts[1::2]))
    edges = [(lambda p: p[0] >= x0, lambda a, b: (x0, a[1] + (b[1] - a[1]) * (x0 - a[0]) / (b[0] - a[0]))),
             (lambda p: p[0] <= x1, lambda a, b: (x1, a[1] + (b[1] - a[1]) * (x1 - a[0]) / (b[0] - a[0]))),
             (lambda p: p[1] >= y0, lambda a, b: (a[0] + (b[0] - a[0]) * (y0 - a[1]) / (b[1] - a[1]), y0)),
             (lambda p: p[1] <= y1, lambda a, b: (a[0] + (b[0] - a[0]) * (y1 - a[1]) / (b[1] - a[1]), y1))]
    for inside, cut in edges:
        out = []
        for i, cur in enumerate(poly):
            prev = poly[i - 1]
            if inside(cur):
                if not inside(prev):
                    out.append(cut(prev, cur))
                out.append(cur)
            elif inside(prev):
                out.append(cut(prev, cur))
        poly = out
        if not poly:
            return []
    return [round(v, 1) for p in poly for v in p]


def rays(cx, cy, r, n, fill, box):
    out = []
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        pts = clip([cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0), cx + r * math.cos(a1), cy + r * math.sin(a1)], *box)
        if len(pts) >= 6:
            out.append({"polygon": pts, "fill": fill})
    return out


def verdict(name, comment, top, bottom, edge, ink, glow, face, word, line, extra):
    card = [
        {"rect": [12, 8, 456, 288], "r": 30, "fill": "#1a0a4040"},
        {"rect": [12, 4, 456, 288], "r": 30, "fill": top, "fill2": bottom, "outline": edge, "outline_w": 4},
        {"rect": [20, 12, 440, 272], "r": 24, "outline": "#ffffff80", "outline_w": 2},
    ]
    card += rays(240, 104, 400, 16, glow, (24, 16, 456, 280))
    card += extra
    card += [
        {"rect": [20, 12, 440, 272], "r": 24, "outline": "#ffffff80", "outline_w": 2},
        {"ellipse": [170, 36, 140, 140], "fill": "#ffffff60"},
        {"emoji": face, "at": [240, 104], "size": 118},
        {"text": word, "at": [240, 218], "font": "FCOMIC", "size": 66, "fill": ink, "outline": ink, "outline_w": 4},
        {"text": word, "at": [240, 213], "font": "FCOMIC", "size": 66, "fill": "#ffffff", "outline": edge, "outline_w": 4},
        {"rect": [110, 248, 260, 32], "r": 16, "fill": "#ffffffb8"},
        {"text": line, "at": [240, 264], "font": "ffcomic", "size": 21, "fill": ink},
    ]
    return {"_": comment, "name": name, "w": 480, "h": 300, "origin": [0, 0], "shapes": card}


def verdict_strip(name, comment, top, bottom, edge, ink, glow, face, word, line, extra):
    """The verdict as a strip that covers the keyboard only, so the story and the chat stay
    readable while it shows."""
    card = [
        {"rect": [8, 8, 464, 164], "r": 26, "fill": "#1a0a4040"},
        {"rect": [8, 4, 464, 164], "r": 26, "fill": top, "fill2": bottom, "outline": edge, "outline_w": 4},
    ]
    card += rays(96, 86, 360, 16, glow, (20, 14, 460, 160))
    card += extra
    card += [
        {"rect": [16, 12, 448, 148], "r": 20, "outline": "#ffffff80", "outline_w": 2},
        {"ellipse": [40, 30, 112, 112], "fill": "#ffffff60"},
        {"emoji": face, "at": [96, 86], "size": 92},
        {"text": word, "at": [306, 68], "font": "FCOMIC", "size": 60, "fill": ink, "outline": ink, "outline_w": 4},
        {"text": word, "at": [306, 63], "font": "FCOMIC", "size": 60, "fill": "#ffffff", "outline": edge, "outline_w": 4},
        {"rect": [176, 108, 260, 34], "r": 17, "fill": "#ffffffb8"},
        {"text": line, "at": [306, 125], "font": "ffcomic", "size": 21, "fill": ink},
    ]
    return {"_": comment, "name": name, "w": 480, "h": 176, "origin": [0, 0], "shapes": card}


def happy():
    rnd = random.Random(3)
    extra = confetti(rnd, 60, ["#ff5c8a", "#29b6f6", "#3ddc84", "#ffd23b", "#b388ff", "#ff8a3d"], (24, 16, 456, 288))
    extra += [star(52, 48, 16, "#ffffff"), star(428, 58, 13, "#ffffff"), star(70, 236, 11, "#ffffffd0"),
              star(410, 230, 15, "#ffffffd0"), {"emoji": "🎉", "at": [80, 150], "size": 44, "rotation": 15},
              {"emoji": "🎊", "at": [400, 150], "size": 44, "rotation": -15}]
    return verdict("spr_senang", "right answer: happy face, confetti and BENAR!", "#fff3b0", "#ffc94d", "#d98a00",
                   "#7d4000", "#ffffff30", "😄", "BENAR!", "Kodenya berhasil dipecahkan!", extra)


def angry():
    extra = [
        {"emoji": "💢", "at": [170, 40], "size": 34, "rotation": -12},
        {"emoji": "💢", "at": [440, 40], "size": 28, "rotation": 14},
        {"emoji": "🌩", "at": [42, 140], "size": 34},
    ]
    return verdict_strip("spr_marah", "wrong answer: sulky face and SALAH!, a strip over the keyboard", "#ffd9d9", "#ff8f8f", "#c92a2a",
                   "#6e0f0f", "#ffffff26", "😠", "SALAH!", "Coba pecahkan lagi, ya!", extra)


def clear_button():
    # An eraser sticker, flat and without a label: it has no behaviour, so it must not look like a
    # button a player would press.
    face = {"shapes": [{"ellipse": [4, 6, 40, 40], "fill": "#ffffff30"},
                       {"emoji": "🧽", "at": [24, 26], "size": 30, "rotation": -12}]}
    return {"_": "eraser sticker beside the chat (decoration only, no behaviour): drawn flat so it does not look "
                 "like a button", "name": "spr_hapus_kode", "w": 48, "h": 48, "origin": [0, 0],
            "frames": [face, json.loads(json.dumps(face))]}


def room_background():
    W, H = 480, 800  # the play room's size (tools/make_rooms.py), so its stretch changes nothing
    s = [{"rect": [0, 0, W, H], "fill": "#1597b8", "fill2": "#117c97"}]
    for k in range(-15, 9):  # diagonal stripes
        x = 64 * k
        s.append({"polygon": [x, 150, x + 30, 150, x + 30 + 714, H, x + 714, H], "fill": "#ffffff10"})
    rnd = random.Random(11)
    for _ in range(14):  # sparkles in the side margins
        x = rnd.choice([rnd.uniform(1, 10), rnd.uniform(470, 479)])
        s.append(star(round(x, 1), round(rnd.uniform(160, 450), 1), rnd.uniform(4, 7), "#ffffff40"))
    # Chalkboard header: the white story text goes at y 68..146 (three lines), x 60..420.
    s += [
        {"rect": [0, 0, W, 148], "fill": "#2e4d45", "fill2": "#223c36"},
        {"ellipse": [60, 20, 180, 60], "fill": "#ffffff06"},
        {"ellipse": [260, 80, 200, 60], "fill": "#ffffff05"},
        {"ellipse": [-40, 90, 160, 50], "fill": "#ffffff05"},
        {"rect": [3, 3, W - 6, 141], "r": 6, "outline": "#ffffff14", "outline_w": 2},
        {"rect": [0, 145, W, 5], "fill": "#b07a45", "fill2": "#7a4f26"},
        {"rect": [430, 142, 18, 3.5], "r": 1.7, "fill": "#f8f4e6"},
        {"rect": [452, 142, 13, 3.5], "r": 1.7, "fill": "#ffe08a"},
        {"text": "?", "at": [30, 96], "font": "FCOMIC", "size": 34, "fill": "#ffffff26", "rotation": 12},
        {"text": "A=1", "at": [30, 128], "font": "ffcomic", "size": 15, "fill": "#ffffff22", "rotation": -6},
        {"text": "?", "at": [452, 108], "font": "FCOMIC", "size": 28, "fill": "#ffffff22", "rotation": -14},
        {"line": [438, 130, 446, 124, 454, 130, 462, 124], "outline": "#ffffff22", "outline_w": 2},
        # Title on the right; the coin display sits at (12, 4).
        {"line": [250, 52, 330, 50, 410, 53], "outline": "#ffffff40", "outline_w": 2.5},
        {"text": "Tebak Kode", "at": [411, 31], "align": "right", "font": "FCOMIC", "size": 28, "fill": "#f8f4e6",
         "outline": "#1a2f2a", "outline_w": 2},
        {"ellipse": [419, 10, 48, 48], "fill": "#ffffff30", "outline": "#ffffff90", "outline_w": 2},
        {"emoji": "🔐", "at": [443, 34], "size": 30},
    ]
    # Frame round the chat panel the game draws at (20, 152), 440 x 300.
    s += [
        {"rect": [13, 152, 454, 311], "r": 15, "fill": "#0a3d4a60"},
        {"rect": [13, 149, 454, 311], "r": 15, "fill": "#134b59", "fill2": "#0d3a45", "outline": "#ffffff50", "outline_w": 1.5},
        {"rect": [20, 152, 440, 300], "r": 10, "fill": "#e4d9c8"},
        {"ellipse": [236, 455, 8, 2.5], "fill": "#ffffff50"},
    ]
    # Light answer box left of the hint button: the typed answer is drawn in black at y 467.
    s += [
        {"rect": [10, 465, 330, 44], "r": 14, "fill": "#0a3d4a60"},
        {"rect": [10, 462, 330, 44], "r": 14, "fill": "#fffdf5", "fill2": "#f1e9d6", "outline": "#0a4453", "outline_w": 2.5},
        {"rect": [16, 465, 318, 12], "r": 8, "fill": "#ffffffc0", "fill2": "#ffffff00"},
    ]
    # Light hint strip: the hint is drawn centred at (225, 575), in black.
    s += [
        {"rect": [10, 572, 460, 42], "r": 16, "fill": "#0a3d4a40"},
        {"rect": [10, 570, 460, 42], "r": 16, "fill": "#fff8e1", "fill2": "#fbecc0", "outline": "#d9a630", "outline_w": 2},
    ]
    # Keyboard tray (key rows at 616, 662, 708, 754).
    s += [
        {"rect": [0, 610, W, 200], "r": 28, "fill": "#1a0a4040"},
        {"rect": [0, 612, W, 200], "r": 28, "fill": "#007593", "fill2": "#006179"},
        {"line": [28, 614, 452, 614], "outline": "#ffffff45", "outline_w": 2},
        {"rect": [5, 616, 470, 184], "r": 22, "fill": "#00000020", "fill2": "#00000008"},
    ]
    return {"_": "code-riddle room: chalkboard story header, chat panel frame, light answer box, light hint strip (its hint is drawn black), tray",
            "name": "spr_bg_kode_room", "w": W, "h": H, "origin": [0, 0], "shapes": s}


# ------------------------------------------------------------------ output

def check_source(src, m):
    riddles = src["riddles"]
    senders = src["senders"]
    if len(riddles) != RIDDLES:
        fail(f"{len(riddles)} riddles, must be {RIDDLES}")
    for i, r in enumerate(riddles, 1):
        where = f"riddle {i} ({r.get('answer')})"
        a = r["answer"]
        if not (a.isascii() and a.isalpha() and a.isupper() and 3 <= len(a) <= 9):
            fail(f"{where}: answer must be 3 to 9 capital letters")
        if len(r["chat"]) != 5:
            fail(f"{where}: {len(r['chat'])} messages, must be 5")
        for sender, text in r["chat"]:
            if sender not in senders:
                fail(f"{where}: unknown sender {sender}")
            if text.count("\n") > 1:
                fail(f"{where}: {text!r} has more than two lines")
        n = wrap_count(r["story"], m, STORY_PX, STORY_WRAP)
        if n > STORY_LINES:
            problem(f"{where}: the story needs {n} lines, the header holds {STORY_LINES}")


def main():
    with open(SRC, encoding="utf-8") as f:
        src = json.load(f)
    comic = Metrics(COMIC_FILE)
    check_source(src, comic)
    riddles = src["riddles"]
    sprites = [chat_panel(riddles, src["senders"], comic), happy(), angry(), clear_button(), room_background()]
    if PROBLEMS:
        fail("\n  ".join(["the source does not fit:"] + PROBLEMS))
    text = sprite_file_text(sprites)
    write_table(riddles)
    with open(OUT_SPRITES, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"build_kode: {len(riddles)} riddles -> {OUT_TABLE}, "
          f"{len(sprites)} sprites -> {OUT_SPRITES}")


if __name__ == "__main__":
    main()
