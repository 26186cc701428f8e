#!/usr/bin/env python3
"""Writes the brain duel's art from its two question tables (content/duotak1.json for player 1,
content/duotak2.json for player 2) and its rooms r_duel_otak and r_extra_duotak, placed together
in assets/room_order.json. Frame q-1 of a player's question and choices pictures shows question
q of that player's table, so the pictures and the key tables cannot disagree.

The duel room is one phone shared by two players: player 2 plays the top half, player 1 the
bottom half, each with the same stack (lives and standing, question, choices, buttons); the
continue button stands in the band between them.

    tools/build_duel.py
"""
import json
import os

from make_rooms import place_in_order, save
from sprite_json import sprite_file_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")
CONTENT = os.path.join(ROOT, "content")

W, H = 480, 800
# Top of each player's part of the screen.
PART_Y = {2: 0, 1: 430}
PANEL_X, PANEL_W = 12, 456
HEADER_Y, QUESTION_Y, CHOICES_Y, BUTTONS_Y = 8, 48, 158, 314
QUESTION_H, CHOICES_H = 104, 148
BUTTON_X = (18, 134, 250, 366)
STANDING_W = 160
# The continue button's centre, in the band between player 2's buttons and player 1's part.
CONTINUE_Y = (PART_Y[2] + BUTTONS_Y + 52 + PART_Y[1]) // 2
# The end pictures are moved to x 215; their origin centres them on the screen there.
END_X, END_W = 215, 440
END_ORIGIN_X = END_X - (W - END_W) // 2
PARKED_X = 1000
# The typed answer is drawn 500 pixels below the checker (its top): into the player's header, between the
# lives and the standing.
CHECKER_DY = 500

QUESTION_FONT, QUESTION_SIZE, QUESTION_LINE = "ffdrov", 19, 25
# Characters a line holds in the question face at that size within the panel.
QUESTION_WRAP = 34
CHOICE_SIZE = 19
CHOICE_LEN = 30

COLOURS = {1: ("#1e88e5", "#1565c0", "#0d47a1"), 2: ("#e53935", "#c62828", "#8e1b1b")}
LETTERS = "ABCD"


def table(player):
    with open(os.path.join(CONTENT, "duotak%d.json" % player), encoding="utf-8") as f:
        return json.load(f)["rows"]


def wrap(text, width):
    """Breaks `text` between words into lines of at most `width` characters; the closing "..."
    stays with the word before it."""
    words = []
    for word in text.split(" "):
        if word == "..." and words:
            words[-1] += " ..."
        else:
            words.append(word)
    lines, line = [], ""
    for word in words:
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    lines.append(line)
    return lines


def label(text, x, y, size, fill="#ffffff", edge="#263238", align="center", font="FCOMIC"):
    return {"text": text, "at": [x, y], "font": font, "size": size, "fill": fill, "outline": edge, "outline_w": 3,
            "align": align}


def panel(w, h, top, bottom, edge):
    return [{"rect": [2, 5, w - 4, h - 5], "r": 16, "fill": "#00000040"},
            {"rect": [0, 0, w - 4, h - 5], "r": 16, "fill": top, "fill2": bottom, "outline": edge, "outline_w": 3}]


def question_frames(player, rows):
    top, _, edge = COLOURS[player]
    frames = []
    for q, row in enumerate(rows, 1):
        level, n = (q - 1) // 6 + 1, (q - 1) % 6 + 1
        shapes = panel(PANEL_W, QUESTION_H, "#ffffff", "#e8eaf6", edge)
        shapes.append({"rect": [10, 6, 172, 24], "r": 12, "fill": top})
        shapes.append({"text": "Pemain %d" % player, "at": [96, 18], "font": "ffdrov", "size": 15, "fill": "#ffffff"})
        shapes.append({"text": "Level %d · Soal %d/6" % (level, n), "at": [PANEL_W - 16, 18], "font": "ffdrov",
                       "size": 15, "fill": "#37474f", "align": "right"})
        lines = wrap(row["question"], QUESTION_WRAP)
        # One or two lines, centred in the panel below the header.
        y0 = 64 - (len(lines) - 1) * QUESTION_LINE / 2
        for i, line in enumerate(lines):
            shapes.append({"text": line, "at": [PANEL_W / 2 - 2, y0 + i * QUESTION_LINE], "font": QUESTION_FONT,
                           "size": QUESTION_SIZE, "fill": "#1a237e"})
        frames.append(shapes)
    return frames


def choices_frames(player, rows):
    top, bottom, edge = COLOURS[player]
    frames = []
    for row in rows:
        shapes = panel(PANEL_W, CHOICES_H, "#fffde7", "#fff3c4", edge)
        for i, letter in enumerate(LETTERS):
            y = 22 + i * 34
            shapes.append({"ellipse": [12, y - 13, 26, 26], "fill": top, "fill2": bottom})
            shapes.append({"text": letter, "at": [25, y], "font": "ffdrov", "size": 16, "fill": "#ffffff"})
            shapes.append({"text": row[letter.lower()], "at": [48, y], "font": QUESTION_FONT, "size": CHOICE_SIZE,
                           "fill": "#3e2723", "align": "left"})
        frames.append(shapes)
    return frames


def sprites():
    out = []
    # The duel room's background, tiled and scrolled sideways by the room.
    tile = [{"rect": [0, 0, 240, 200], "fill": "#5e35b1", "fill2": "#7e57c2"}]
    for x, y, e, s, r in ((40, 40, "🧠", 34, -12), (170, 70, "✨", 24, 0), (110, 150, "💡", 30, 10),
                          (210, 175, "⭐", 18, 0)):
        tile.append({"emoji": e, "at": [x, y], "size": s, "rotation": r})
    tile.append({"rect": [0, 0, 240, 200], "fill": "#311b9260"})
    out.append({"_": "tiled; the duel room scrolls it sideways", "name": "spr_bg_duel", "w": 240, "h": 200,
                "shapes": tile})
    for player in (1, 2):
        rows = table(player)
        out.append({"_": "frame q-1 shows question q of content/duotak%d.json" % player,
                    "name": "spr_soal_duel_%d" % player, "w": PANEL_W, "h": QUESTION_H,
                    "frames": question_frames(player, rows)})
        out.append({"_": "frame q-1 shows the four choices of question q of content/duotak%d.json" % player,
                    "name": "spr_jawaban_%d" % player, "w": PANEL_W, "h": CHOICES_H,
                    "frames": choices_frames(player, rows)})
    # Lives: frame 0 at 3 lives .. frame 3 at none.
    lives = []
    for left in (3, 2, 1, 0):
        shapes = [{"rect": [0, 0, 124, 34], "r": 17, "fill": "#00000070"}]
        for i in range(3):
            shapes.append({"emoji": "❤️" if i < left else "🖤", "at": [22 + 40 * i, 17], "size": 24})
        lives.append(shapes)
    out.append({"_": "lives: frame 0 three hearts .. frame 3 none", "name": "spr_life_duel", "w": 124, "h": 34,
                "frames": lives})
    standing = []
    for text, fill, e in (("UNGGUL", "#2e7d32", "😄"), ("TERTINGGAL", "#c62828", "😟"), ("SERI", "#455a64", "🤝")):
        standing.append([{"rect": [0, 0, STANDING_W, 34], "r": 17, "fill": fill, "outline": "#ffffff", "outline_w": 2},
                         {"emoji": e, "at": [20, 17], "size": 20},
                         {"text": text, "at": [(36 + STANDING_W) / 2, 17], "font": "ffdrov", "size": 15,
                          "fill": "#ffffff"}])
    out.append({"_": "standing by right answers: 0 ahead, 1 behind, 2 level", "name": "spr_hasil_duel",
                "w": STANDING_W, "h": 34, "frames": standing})

    def end_picture(name, h, top, bottom, emoji, title, line):
        shapes = panel(END_W, h, top, bottom, "#ffffff")
        shapes.append({"emoji": emoji, "at": [48, (h - 5) / 2], "size": 44})
        shapes.append(label(title, 250, (h - 5) / 2 - 16, 28, edge="#1a1a1a"))
        shapes.append({"text": line, "at": [250, (h - 5) / 2 + 20], "font": "ffdrov", "size": 15, "fill": "#ffffff"})
        return {"name": name, "w": END_W, "h": h, "origin": [END_ORIGIN_X, 0], "shapes": shapes}

    out.append(end_picture("spr_gagal_duel", QUESTION_H, "#b71c1c", "#7f0000", "💔", "NYAWA HABIS",
                           "Tiga jawaban salah di level ini"))
    out.append(end_picture("spr_kembali_lagi_duel", CHOICES_H, "#00897b", "#00695c", "🏁", "SELESAI",
                           "Tekan LANJUT untuk level berikutnya"))
    out.append(end_picture("spr_hasil_besar_duel", QUESTION_H, "#f9a825", "#f57f17", "🏆", "TUNTAS BERSAMA",
                           "Kalian berdua benar di soal terakhir"))
    # The continue button: its light sweeps slowly across its frames.
    cont = []
    for k in range(4):
        shapes = [{"rect": [2, 5, 176, 44], "r": 22, "fill": "#00000050"},
                  {"rect": [0, 0, 176, 44], "r": 22, "fill": "#ffb300", "fill2": "#ff8f00", "outline": "#ffffff",
                   "outline_w": 3},
                  {"ellipse": [16 + 40 * k, 6, 30, 12], "fill": "#ffffff50"},
                  label("LANJUT", 76, 22, 24, edge="#8d4a00"),
                  {"emoji": "▶️", "at": [148, 22], "size": 22}]
        cont.append(shapes)
    out.append({"name": "spr_lanjut_duel", "w": 180, "h": 50, "origin": [90, 25], "frames": cont})
    relay = [{"rect": [0, 0, W, H], "fill": "#4527a0", "fill2": "#7e57c2"},
             {"emoji": "🧠", "at": [240, 330], "size": 120},
             label("Bersiap...", 240, 460, 40, edge="#311b92"),
             label("Level berikutnya segera dimulai", 240, 510, 22, edge="#311b92")]
    out.append({"name": "spr_bg_duel_lanjut", "w": W, "h": H, "shapes": relay})
    return out


def buttons_ready():
    """The answer buttons are the choice quizzes'; they stand in the room once their art exists."""
    folder = os.path.join(ASSETS, "sprites")
    for f in sorted(os.listdir(folder)):
        if f.endswith(".json") and f != "duel.json":
            with open(os.path.join(folder, f), encoding="utf-8") as fh:
                if "spr_pilihan_duel_" in fh.read():
                    return True
    return False


def inst(o, x, y):
    return {"object": o, "x": x, "y": y}


def player_set(player):
    s = "_%d" % player
    suffix = "" if player == 1 else "_2"
    y0 = PART_Y[player]
    out = [inst("o_soal_duel" + s, PANEL_X, y0 + QUESTION_Y), inst("o_jawaban" + s, PANEL_X, y0 + CHOICES_Y)]
    if buttons_ready():
        out += [inst(b + suffix, x, y0 + BUTTONS_Y) for b, x in zip(("aaaa", "bbbb", "cccc", "dddd"), BUTTON_X)]
    out += [inst("o_jawaban_ganda" + s, 0, y0 + HEADER_Y + 4 - CHECKER_DY),
            inst("o_life" + s, 16, y0 + HEADER_Y), inst("o_hasil" + s, W - 16 - STANDING_W, y0 + HEADER_Y),
            inst("o_gagal" + s, PARKED_X, y0 + QUESTION_Y), inst("o_kembali_lagi" + s, PARKED_X, y0 + CHOICES_Y),
            inst("o_hasil_besar" + s, PARKED_X, y0 + QUESTION_Y)]
    return out


def rooms():
    # The board works unseen below the screen: in the duel it only ends levels and plays music.
    insts = [inst("o_papan_tulis", 0, H + 40)]
    insts += player_set(2) + player_set(1)
    insts += [inst("o_lanjut_duel", W // 2, CONTINUE_Y), inst("o_back_duel", 0, 0)]
    duel = {"name": "r_duel_otak", "width": W, "height": H, "speed": 30, "view": [0, 0, W, H],
            "background": {"color": "#5e35b1", "sprite": "spr_bg_duel", "tiled": True}, "code": "r_duel_otak",
            "instances": insts}
    relay = {"name": "r_extra_duotak", "width": W, "height": H, "speed": 30, "view": [0, 0, W, H],
             "background": {"color": "#4527a0", "sprite": "spr_bg_duel_lanjut"},
             "instances": [inst("o_lanjut_duotak", 0, 0)]}
    return [duel, relay]


def main():
    for player in (1, 2):
        for row in table(player):
            lines = wrap(row["question"], QUESTION_WRAP)
            if len(lines) > 2 or max(len(l) for l in lines) > QUESTION_WRAP:
                raise SystemExit("question does not fit its picture: " + row["question"])
            for letter in LETTERS:
                if len(row[letter.lower()]) > CHOICE_LEN:
                    raise SystemExit("choice does not fit its line: " + row[letter.lower()])
    with open(os.path.join(ASSETS, "sprites", "duel.json"), "w", encoding="utf-8") as f:
        f.write(sprite_file_text(sprites()))
    made = rooms()
    for room in made:
        save(room)
    place_in_order([r["name"] for r in made])


if __name__ == "__main__":
    main()
