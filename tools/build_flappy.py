#!/usr/bin/env python3
"""Writes the flappy game's art and its four level rooms, room45..room48, and the end room
r_akhir_flappy after them in assets/room_order.json. Each level is one screen: the plane starts
on the ground, climbs past three question gates that span the sky, and steers to the finish.

    tools/build_flappy.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_rooms import place_in_order, save  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

REST = (240, 592)           # where touching the ground puts the plane
# The view starts this far above the room: the shared header stands there, above the sky the
# plane may climb to the top of.
TOP = 84
BUTTONS_Y = 638             # on the ground, inside the view
PLANE_W, PLANE_H = 56, 44   # origin at its centre
GROUND_Y = REST[1] + PLANE_H // 2  # the grass starts right under the plane at rest
GATE_H = 26

LEVELS = [
    dict(sky=("#7ec8ff", "#d9f1ff"), gates=(470, 340, 210), finish=(300, 64), rocks=(70, 400), deco="☁️"),
    dict(sky=("#ffb56b", "#ffe3b8"), gates=(480, 350, 220), finish=(40, 110), rocks=(120, 300, 420), deco="☁️"),
    dict(sky=("#b084f5", "#f3c6e8"), gates=(460, 320, 190), finish=(180, 56), rocks=(50, 200, 330, 440), deco="✨"),
    dict(sky=("#1d2b64", "#4a5aa8"), gates=(490, 360, 230), finish=(340, 56), rocks=(90, 170, 260, 380, 450), deco="⭐"),
]
GATE_COLOURS = [("#ff7043", "#d84315"), ("#26a69a", "#00796b"), ("#7e57c2", "#4527a0")]


def label(text, x, y, size, fill="#ffffff", edge="#263238"):
    return [{"text": text, "at": [x, y + 2], "font": "FCOMIC", "size": size, "fill": edge, "outline": edge,
             "outline_w": 3},
            {"text": text, "at": [x, y], "font": "FCOMIC", "size": size, "fill": fill, "outline": edge,
             "outline_w": 3}]


def sprites():
    from header import header
    out = [{"_": "the shared header above each level room", "name": "spr_header_${R}", "w": 480, "h": TOP + 9,
            "each": [{"R": "room%d" % (44 + n)} for n in range(1, len(LEVELS) + 1)],
            "shapes": header("Pesawat Pintar", "🛩️", "#2f86d6", alone=True)}]
    for n, lv in enumerate(LEVELS, 1):
        shapes = [{"rect": [0, 0, 480, 800], "fill": lv["sky"][0], "fill2": lv["sky"][1]}]
        for i, (x, y, s) in enumerate([(80, 150, 46), (390, 130, 40), (260, 410, 36), (60, 520, 30), (420, 560, 34)]):
            shapes.append({"emoji": lv["deco"], "at": [x, y], "size": s})
        shapes += label("Level %d" % n, 240, 134, 22)
        out.append({"name": "spr_bg_flappy_%d" % n, "w": 480, "h": 800, "shapes": shapes})
    out.append({"name": "spr_bg_flappy_akhir", "w": 480, "h": 800,
                "shapes": [{"rect": [0, 0, 480, 800], "fill": "#7ec8ff", "fill2": "#d9f1ff"},
                           {"emoji": "🏆", "at": [240, 300], "size": 150}]
                + label("Hebat!", 240, 440, 44) + label("Semua level sudah", 240, 500, 26)
                + label("kamu selesaikan.", 240, 536, 26)})
    plane = [{"emoji": "🛩️", "at": [PLANE_W / 2, PLANE_H / 2], "size": 40, "rotation": r} for r in (0, 16, 6)]
    out.append({"_": "0 at rest, 1 and 2 the beat of a jump", "name": "spr_player_SF", "w": PLANE_W, "h": PLANE_H,
                "origin": [PLANE_W // 2, PLANE_H // 2], "frames": [[p] for p in plane]})
    for k, (c1, c2) in enumerate(GATE_COLOURS, 1):
        shapes = [{"rect": [0, 0, 480, GATE_H], "r": 8, "fill": c1, "fill2": c2, "outline": "#ffffff", "outline_w": 2}]
        for x in range(40, 480, 80):
            shapes += label("?", x, GATE_H / 2, 20)
        out.append({"name": "spr_gate_SF_%d" % k, "w": 480, "h": GATE_H, "shapes": shapes})
    out.append({"name": "spr_finish_SF", "w": 110, "h": 60,
                "shapes": [{"rect": [0, 0, 110, 60], "r": 12, "fill": "#ffffff", "fill2": "#e0e0e0",
                            "outline": "#263238", "outline_w": 3},
                           {"emoji": "🏁", "at": [28, 30], "size": 36}] + label("Finis", 74, 30, 20, "#2e7d32")})
    out.append({"name": "spr_tanah_rumput", "w": 480, "h": 22,
                "shapes": [{"rect": [0, 0, 480, 22], "fill": "#7cc35a", "fill2": "#4e9a35"}]
                + [{"polygon": [x, 8, x + 8, 0, x + 16, 8], "fill": "#9ad67a"} for x in range(0, 480, 16)]})
    out.append({"name": "spr_tanah", "w": 480, "h": 800 - GROUND_Y - 22,
                "shapes": [{"rect": [0, 0, 480, 800 - GROUND_Y - 22], "fill": "#8d6e63", "fill2": "#5d4037"}]})
    out.append({"_": "two frames turned against each other: the rock tumbles as it falls",
                "name": "spr_rintangan", "w": 40, "h": 40, "origin": [20, 20],
                "frames": [[{"emoji": "🪨", "at": [20, 20], "size": 34, "rotation": r}] for r in (0, 25)]})
    for name, text, e in (("kiri", "Kiri", "⬅️"), ("lompat", "Lompat", "⬆️"), ("kanan", "Kanan", "➡️")):
        frames = []
        for pressed in (0, 1):
            d = 4 * pressed
            frames.append([{"rect": [2, 6, 116, 68], "r": 18, "fill": "#0d47a1"},
                           {"rect": [2, 2 + d, 116, 66], "r": 18, "fill": "#42a5f5" if not pressed else "#1e88e5",
                            "fill2": "#1976d2", "outline": "#0d47a1", "outline_w": 3},
                           {"emoji": e, "at": [24, 36 + d], "size": 24}] + label(text, 76, 36 + d, 18, edge="#0d47a1"))
        out.append({"name": "spr_btn_%s" % name, "w": 120, "h": 76, "frames": frames})
    # Stands on the top edge of a gate's question box (the box is drawn in the buttons' blues).
    out.append({"_": "badge on the top edge of a gate's question box", "name": "spr_tanya_SF", "w": 96, "h": 80,
                "origin": [48, 50],
                "shapes": [{"ellipse": [10, 6, 76, 76], "fill": "#0d47a150"},
                           {"ellipse": [10, 2, 76, 76], "fill": "#90caf9", "fill2": "#42a5f5",
                            "outline": "#0d47a1", "outline_w": 3},
                           {"emoji": "✈️", "at": [40, 42], "size": 38, "rotation": 12}]
                + label("?", 68, 22, 26, edge="#0d47a1")})
    return out


def inst(o, x, y):
    return {"object": o, "x": x, "y": y}


def rooms():
    out = []
    for n, lv in enumerate(LEVELS, 1):
        insts = [inst("o_finish", *lv["finish"]), inst("o_tanah_rumput", 0, GROUND_Y),
                 inst("o_tanah", 0, GROUND_Y + 22)]
        insts += [inst(g, 0, y) for g, y in zip(("o_pertanyaan", "o_pertanyaan2", "o_pertanyaan3"), lv["gates"])]
        insts += [inst("o_rintangan", x, 170 + 37 * (i % 3)) for i, x in enumerate(lv["rocks"])]
        insts += [inst("o_player", *REST), inst("o_kiri", 20, BUTTONS_Y), inst("o_lompat", 180, BUTTONS_Y),
                  inst("o_kanan", 340, BUTTONS_Y), inst("o_header", 0, -TOP), inst("o_coin", 12, 12 - TOP),
                  inst("OBACKTOMENU", 0, 0)]
        out.append({"name": "room%d" % (44 + n), "width": 480, "height": 800, "speed": 30, "view": [0, -TOP, 480, 800],
                    "background": {"color": lv["sky"][0], "sprite": "spr_bg_flappy_%d" % n}, "instances": insts})
    out.append({"name": "r_akhir_flappy", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
                "background": {"color": "#7ec8ff", "sprite": "spr_bg_flappy_akhir"},
                "instances": [inst("o_akhir_flappy", 0, 0)]})
    return out


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write_json(os.path.join(ASSETS, "sprites", "flappy.json"), sprites())
    made = rooms()
    for room in made:
        save(room)
    place_in_order([r["name"] for r in made])


if __name__ == "__main__":
    main()
