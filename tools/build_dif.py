#!/usr/bin/env python3
"""Draws the find-the-difference rooms from content/dif.json: each room's art shows the picture
and, below it, its copy with the scene's three differences; the three spots stand over the
differences of the copy and the do-not-touch area over the rest of it. Writes
assets/sprites/dif.json and the rooms r_dif, r_dif2..r_dif10 and r_akhir_dif, and keeps them
consecutive in assets/room_order.json.

    tools/build_dif.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_rooms import place_in_order, save  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

PIC_W, PIC_H = 440, 300
TOP = (20, 120)     # the picture
COPY = (20, 436)    # its copy, where the differences are found
SPOT = 80           # a spot's square, centred on its difference
LIVES_AT = (16, 744)  # under the copy, beside the line that says what to do


def room_name(level):
    return "r_dif" if level == 1 else "r_dif%d" % level


def shooting_star(x, y, s):
    """The colour-emoji font draws 🌠 as a square night photo, which no other item of a scene looks
    like: this star with its tail is drawn instead."""
    import math
    r, pts = s * 0.32, []
    cx, cy = x + s * 0.18, y - s * 0.12
    for k in range(10):
        a = math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts += [round(cx + rr * math.cos(a), 1), round(cy - rr * math.sin(a), 1)]
    tail = [round(v, 1) for v in (cx - r * 0.3, cy - r * 0.35, x - s * 0.45, y + s * 0.38, cx + r * 0.3, cy + r * 0.35)]
    return [{"polygon": tail, "fill": "#ffe08a80"},
            {"polygon": pts, "fill": "#ffd54a", "outline": "#ffffff", "outline_w": 2}]


DRAWN = {"🌠": shooting_star}


def emoji(e, x, y, s):
    return {"emoji": e, "at": [x, y], "size": s}


def item_shapes(e, x, y, s):
    return DRAWN[e](x, y, s) if e in DRAWN else [emoji(e, x, y, s)]


GAP = 12  # an added item keeps this far from the scene's other items


def boxes_touch(a, b):
    return (abs(a[0] - b[0]) * 2 < a[2] + b[2] + 2 * GAP) and (abs(a[1] - b[1]) * 2 < a[2] + b[2] + 2 * GAP)


def placed_adds(scene):
    """The added differences, each moved the least distance that keeps it clear of every item of
    the scene (so no added bird stands in a tree), inside the picture."""
    others = [(i["x"], i["y"], i["s"]) for i in scene["items"]]
    out = []
    for d in scene["diffs"]:
        if "add" not in d:
            continue
        best = (d["x"], d["y"])
        for step in range(0, 81, 2):
            cands = [(d["x"] + dx, d["y"] + dy) for dx in range(-step, step + 1, 2) for dy in (-step, step)]
            cands += [(d["x"] + dx, d["y"] + dy) for dy in range(-step, step + 1, 2) for dx in (-step, step)]
            cands = [c for c in cands if d["s"] / 2 + 4 <= c[0] <= PIC_W - d["s"] / 2 - 4
                     and d["s"] / 2 + 4 <= c[1] <= PIC_H - d["s"] / 2 - 4
                     and not any(boxes_touch((c[0], c[1], d["s"]), o) for o in others)]
            if cands:
                best = min(cands, key=lambda c: (c[0] - d["x"]) ** 2 + (c[1] - d["y"]) ** 2)
                break
        out.append({"e": d["add"], "x": best[0], "y": best[1], "s": d["s"]})
        others.append((best[0], best[1], d["s"]))
    return out


def picture(scene, ox, oy, copy):
    """Shapes of one picture at (ox, oy); the copy carries the three differences."""
    h = scene["horizon"]
    out = [{"rect": [ox, oy, PIC_W, h], "fill": scene["sky"][0], "fill2": scene["sky"][1]}]
    if "sea" in scene:
        out.append({"rect": [ox, oy + scene["sea_top"], PIC_W, h - scene["sea_top"]],
                    "fill": scene["sea"][0], "fill2": scene["sea"][1]})
    if h < PIC_H:
        out.append({"rect": [ox, oy + h, PIC_W, PIC_H - h], "fill": scene["ground"][0], "fill2": scene["ground"][1]})
    items = [dict(i) for i in scene["items"]]
    added = placed_adds(scene) if copy else []
    if copy:
        for d in scene["diffs"]:
            if "hide" in d:
                items[d["hide"]]["hidden"] = True
            elif "swap" in d:
                items[d["swap"]]["e"] = d["e"]
    for i in items + added:
        if not i.get("hidden"):
            out += item_shapes(i["e"], ox + i["x"], oy + i["y"], i["s"])
    out.append({"rect": [ox - 4, oy - 4, PIC_W + 8, PIC_H + 8], "r": 10, "outline": "#ffffff", "outline_w": 5})
    return out


def diff_centres(scene):
    out, adds = [], iter(placed_adds(scene))
    for d in scene["diffs"]:
        if "add" in d:
            a = next(adds)
            out.append((a["x"], a["y"]))
        else:
            i = scene["items"][d.get("hide", d.get("swap"))]
            out.append((i["x"], i["y"]))
    return out


def label(text, x, y, size):
    return [{"text": text, "at": [x, y + 3], "font": "FCOMIC", "size": size, "fill": "#4d2055",
             "outline": "#4d2055", "outline_w": 3},
            {"text": text, "at": [x, y], "font": "FCOMIC", "size": size, "fill": "#ffffff",
             "outline": "#4d2055", "outline_w": 3}]


def page(with_header=True):
    from header import header
    out = [{"rect": [0, 0, 480, 800], "fill": "#c47ed0", "fill2": "#7b2f8a"}]
    return out + header("Cari Perbedaan", "🔍", "#9a48ab") if with_header else out


def sprites(scenes):
    out = []
    for n, scene in enumerate(scenes, 1):
        shapes = page() + label("Gambar %d: %s" % (n, scene["title"]), 240, 102, 24)
        shapes += picture(scene, *TOP, copy=False) + picture(scene, *COPY, copy=True)
        shapes += label("Temukan 3 perbedaan!", 323, 768, 22)
        out.append({"name": "spr_dif_room_%d" % n, "w": 480, "h": 800, "shapes": shapes})
    out.append({"name": "spr_dif_akhir", "w": 480, "h": 800,
                "shapes": page(with_header=False) + [emoji("🏆", 240, 300, 150)] + label("Hebat!", 240, 440, 44)
                + label("Semua perbedaan sudah", 240, 500, 26) + label("kamu temukan.", 240, 536, 26)})
    r = SPOT / 2
    out.append({"_": "frame 0 hidden, frame 1 the found difference circled",
                "name": "spr_dif_spot", "w": SPOT, "h": SPOT, "origin": [r, r],
                "frames": [[], [{"ellipse": [4, 4, SPOT - 8, SPOT - 8], "outline": "#ffffff", "outline_w": 9},
                                {"ellipse": [6, 6, SPOT - 12, SPOT - 12], "outline": "#e53935", "outline_w": 5}]]})
    out.append({"_": "the copy's touch area; it draws nothing",
                "name": "spr_jangan_sentuh", "w": PIC_W, "h": PIC_H, "frames": [[], []]})
    hearts = []
    for lost in range(4):
        frame = [{"rect": [0, 0, 150, 48], "r": 24, "fill": "#4d2055a0", "outline": "#ffffff80", "outline_w": 2}]
        for k in range(3):
            frame.append(emoji("❤️" if k < 3 - lost else "🖤", 33 + k * 42, 24, 32))
        hearts.append(frame)
    out.append({"_": "3, 2, 1 and 0 lives", "name": "spr_life_dif", "w": 150, "h": 48, "frames": hearts})
    return out


def inst(o, x, y):
    return {"object": o, "x": x, "y": y}


def rooms(scenes):
    out = []
    for n, scene in enumerate(scenes, 1):
        insts = [inst("o_kontrol_dif_dalam", 0, 0), inst("o_jangan_sentuh", *COPY)]
        for k, (x, y) in enumerate(diff_centres(scene), 1):
            insts.append(inst("o_dif_benar_%d" % k, COPY[0] + x, COPY[1] + y))
        insts += [inst("o_life_dif", *LIVES_AT), inst("o_coin", 12, 12)]
        out.append({"name": room_name(n), "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
                    "background": {"color": "#7b2f8a", "sprite": "spr_dif_room_%d" % n}, "instances": insts})
    out.append({"name": "r_akhir_dif", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
                "background": {"color": "#7b2f8a", "sprite": "spr_dif_akhir"},
                "instances": [inst("o_kontrol_dif", 0, 0), inst("o_akhir_dif", 0, 0)]})
    return out


def write_json(path, data):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    with open(os.path.join(ROOT, "content", "dif.json"), encoding="utf-8") as f:
        scenes = json.load(f)["scenes"]
    write_json(os.path.join(ASSETS, "sprites", "dif.json"), sprites(scenes))
    made = rooms(scenes)
    for room in made:
        save(room)
    place_in_order([r["name"] for r in made])


if __name__ == "__main__":
    main()
