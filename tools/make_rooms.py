#!/usr/bin/env python3
"""Writes the room layouts that share one design: the main menu with its tile grid, the
typed-answer play and relay rooms with their keyboard, the card rooms, the twenty crossword
puzzle rooms (from content/tts.json) and the choice quizzes' rooms. Hand-made rooms stay as they
are.

    tools/make_rooms.py
"""
import json
import os
import random

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROOMS = os.path.join(ROOT, "assets", "rooms")

# Menu tiles in the order a player meets them. A tile is placed once its game is playable:
# a typed-answer game when its level table exists.
TILES = [
    "o_main_vorn", "o_tebak_kata", "o_main_lucu", "o_main_tgr", "o_main_tts", "o_main_kinrow",
    "o_main_millionaire", "o_main_cermat", "o_main_besalah", "o_main_duotak", "o_main_teanime",
    "o_main_inggris", "o_tebakan_mos", "o_main_kode", "o_main_hitung", "o_main_drov", "o_main_masakan",
    "o_main_kata", "o_main_cocok", "o_main_write", "obj_main", "o_main_SF", "o_main_dif",
]
TILE_X = (18, 248)
TILE_Y0, TILE_DY = 362, 200

# Typed-answer games: key, level table, tile, play room, relay room, content object, check,
# hint, relay object ("" = room code), the hint arrow's place. Optional: the room's height, the
# keyboard's first row and row spacing, the row of the hint and check buttons (or their places and
# the space key's), the marks' y, the background sprite, the coin display's place and instances of the
# game's own, created before the keyboard in the order given ("before") or after the marks.
TYPED = [
    dict(key="vorn", table="dolm", tile="o_main_vorn", play="r_dolm", relay="r_extra_dolm",
         content="o_soal_dan_jawaban_vorn", check="o_cek_vorn", hint="o_petunjuk_vorn",
         relay_obj="o_lanjut_vorn", arrow=(-200, 349)),
    dict(key="TK", table="tekata", tile="o_tebak_kata", play="r_tekata", relay="r_extra_tekata",
         content="o_soal_dan_jawaban_TK", check="o_ok_cek_tekata", hint="o_petunjuk_tk", relay_obj="",
         arrow=(-200, 347)),
    dict(key="gambar", table="gambar", tile="o_main_tgr", play="r_gambar", relay="r_extra_gambar",
         content="o_jawaban_tegambar", check="o_ok_cek_tegambar", hint="o_petunjuk_tgr", relay_obj="",
         arrow=(-200, 462), keys=572, key_dy=44, buttons_y=748, bg="spr_bg_gambar_tall", mark_y=690,
         before=[("o_tebak_gambar", 60, 96)]),
    dict(key="TL", table="lucu", tile="o_main_lucu", play="r_lucu", relay="r_extra_lucu",
         content="o_soal_dan_jawaban_TL", check="o_ok_cek_TL", hint="o_petunjuk_TL", relay_obj="",
         arrow=(-200, 331)),
    dict(key="anime", table="anime", tile="o_main_teanime", play="r_anime", relay="r_extra_anime",
         content="o_soal_jawaban_anime", check="o_cek_anime", hint="o_petunjuk_anime", relay_obj="",
         arrow=(-200, 324)),
    dict(key="inggris", table="inggris", tile="o_main_inggris", play="r_inggris", relay="r_extra_inggris",
         content="o_soal_jawaban_inggris", check="o_cek_inggris", hint="o_petunjuk_inggris", relay_obj="",
         arrow=(-200, 348)),
    dict(key="mos", table="mos", tile="o_tebakan_mos", play="r_mos", relay="r_extra_mos",
         content="o_soal_dan_jawaban_mos", check="o_ok_cek_mos", hint="o_petunjuk_mos_ospek",
         relay_obj="o_lanjut_mos", arrow=(-200, 337)),
    dict(key="kode", table="kode", tile="o_main_kode", play="r_kode", relay="r_extra_kode",
         content=None, check="ook_kode", hint="o_petunjuk_kode_keras",
         relay_obj="o_lanjut_kode", arrow=(-200, 552), keys=616, key_dy=46, bg="spr_bg_kode_room",
         stretch=True, marks=False,
         # The answer field shares its row with the hint button; the space key and the check
         # stand between it and the hint strip, leaving the arrow's column free.
         hint_at=(350, 458), check_at=(350, 514), space_at=(142, 514),
         # OS1_kode draws after the story line, so the hint drawn next takes its black.
         before=[("O_CERITA", 0, 0), ("OPSN", 20, 152), ("OS1_kode", 175, 547)],
         # The wrong answer's strip covers the keyboard, not the story or the chat.
         after=[("osenang", 500, 152), ("omarah", 500, 620), ("Openghapus_kode", 14, 516)]),
    dict(key="hitung", table="hitung", tile="o_main_hitung", play="r_hitung", relay="r_extra_hitung",
         content="o_jawban_hitgambar", check="o_ok_cek_hitgambar", hint="o_petunjuk_hitgambar",
         relay_obj="o_lanjut_hitung", arrow=(-200, 424), keys=536, key_dy=53, bg="spr_bg_hitung_tall",
         before=[("o_hitung_gambar", 78, 94)]),
    # The speech bubbles stand before the scheduler that hides them; the arrow before the hint
    # button that hides it.
    dict(key="drov", table="drov", tile="o_main_drov", play="room49", relay="r_extra_drov",
         content=None, check="o_cek_drov", hint="o_petunjuk_drov", relay_obj="o_lanjut_drov",
         arrow=(262, 412), arrow_first=True, bg="spr_bg_drov_room", coin=(155, 272),
         before=[("o_bicara_soal_drov_1", 0, 0), ("o_bicara_soal_drov_2", 0, 0), ("o_bicara_soal_drov_3", 0, 0),
                 ("o_bicara_soal_drov_4_kamu", 0, 0), ("o_bicara_soal_drov_5_bertanya", 0, 0),
                 ("o_activate_bicara_drov", 0, 0), ("o_drov", 0, 124)]),
    dict(key="masakan", table="masakan", tile="o_main_masakan", play="r_masakan", relay="r_extra_masakan",
         content="o_soal_jawaban_masakan", check="o_cek_masakan", hint="o_petunjuk_masakan",
         relay_obj="o_lanjut_masakan", arrow=(440, 378), arrow_first=True, bg="spr_bg_masakan_room",
         before=[("o_resep_a", 103, -140), ("o_koki", 270, 200)]),
]


# Card rooms in play order, then the end room; each deals the sixteen cards over a 4 x 4 grid in
# an order of its own (fixed by the room's number, so the layouts never change between runs).
CARD_ROOMS = ["r_cocok", "r_cocok2", "r_cocok3", "r_cocok4", "r_cocok5"]
CARD_END = "r_akhir_cocok"
CARD_PAIRS = ["bumi", "gas", "rambutan", "rumah", "hantu", "hati", "raja", "tangan"]
CARD_X0, CARD_Y0, CARD_DX, CARD_DY = 26, 104, 112, 136
# The card rooms share the phone's screen size with every other room; each board's background
# shows its number.
CARD_ROOM = {"width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800]}
# The countdown stands at the room's top, so the card rooms' view starts this far above the room,
# where the shared header and the coin display stand.
CARD_TOP = 84

# Games outside the typed-answer template: tile, the room that shows the game is built.
OTHER_TILES = {
    "o_main_cocok": "r_cocok",
    "o_main_dif": "r_dif",
    "o_main_tts": "soal1",
    "o_main_SF": "room45",
    "o_main_kata": "r_susun_kata",
    "o_main_kinrow": "r_kinrow",
    "obj_main": "room0",
    "o_main_duotak": "r_duel_otak",
    "o_main_write": "r_write",
}


def has_table(name):
    return os.path.exists(os.path.join(ROOT, "content", name + ".json"))


def sprite_names():
    """Every sprite name the sprite files describe, templates expanded."""
    names = set()
    folder = os.path.join(ROOT, "assets", "sprites")
    for f in sorted(os.listdir(folder)):
        if not f.endswith(".json"):
            continue
        with open(os.path.join(folder, f), encoding="utf-8") as fh:
            data = json.load(fh)
        for spr in data if isinstance(data, list) else data.get("sprites", []):
            name = spr.get("name", "")
            for values in spr.get("each", [{}]):
                n = name
                for k, v in values.items():
                    n = n.replace("${" + k + "}", str(v))
                names.add(n)
    return names


def ready(t):
    """A game gets its rooms and tile once its level table and its room's background exist."""
    return has_table(t["table"]) and t.get("bg", "spr_bg_" + t["key"]) in SPRITES


SPRITES = sprite_names()

KEY_ROWS = [
    (["o_%d" % d for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)], 10),
    (["XQ_new", "XW_new", "XE_new", "XR_new", "XT_new", "XY_new", "XU_new", "XI_new", "XO_new", "XP_new"], 10),
    (["AA_new", "XS_new", "XD_new", "XF_new", "XG_new", "XH_new", "XJ_new", "XK_new", "XL_new"], 33),
    (["XZ_new", "X_X_new", "XC_new", "XV_new", "XB_new", "XN_new", "XM_new"], 56),
]
KEY_Y0, KEY_DY, KEY_DX = 516, 54, 46


def inst(o, x, y):
    return {"object": o, "x": x, "y": y}


def keyboard(y0, dy=KEY_DY, space_at=None):
    out = []
    for r, (keys, x0) in enumerate(KEY_ROWS):
        for i, k in enumerate(keys):
            out.append(inst(k, x0 + i * KEY_DX, y0 + r * dy))
    out.append(inst("o_penghapus_write", 56 + 7 * KEY_DX, y0 + 3 * dy))
    out.append(inst("o_spasi", *(space_at or (142, y0 + 4 * dy))))
    return out


def save(room):
    with open(os.path.join(ROOMS, room["name"] + ".json"), "w", encoding="utf-8") as f:
        json.dump(room, f, indent=1, ensure_ascii=False)
        f.write("\n")


FOOTER = {"ONILAIRATING": (22, 40), "object635": (172, 40), "OSHARE": (322, 40), "o_tomb_keluar": (180, 130)}


def menu():
    """Tiles of the playable games in order, two to a row, then the footer buttons; the room is
    as tall as what it holds."""
    with open(os.path.join(ROOMS, "RMENU.json"), encoding="utf-8") as f:
        room = json.load(f)
    names = set(TILES)
    built = {t["tile"] for t in TYPED if ready(t)}
    built |= {tile for tile, room in OTHER_TILES.items() if os.path.exists(os.path.join(ROOMS, room + ".json"))}
    built |= {c["tile"] for c in CHOICE if has_table(c["table"])}
    room["instances"] = [i for i in room["instances"] if i["object"] not in names and i["object"] not in FOOTER]
    placed = [tile for tile in TILES if tile in built]
    for n, tile in enumerate(placed):
        room["instances"].append(inst(tile, TILE_X[n % 2], TILE_Y0 + (n // 2) * TILE_DY))
    end = TILE_Y0 + ((len(placed) + 1) // 2) * TILE_DY
    for obj, (x, dy) in FOOTER.items():
        room["instances"].append(inst(obj, x, end + dy))
    room["height"] = max(room["view"][3], end + 240)
    save(room)


def typed():
    order_path = os.path.join(ROOT, "assets", "room_order.json")
    with open(order_path, encoding="utf-8") as f:
        order = json.load(f)
    for t in TYPED:
        if not ready(t):
            continue
        key, play, relay, relay_obj = t["key"], t["play"], t["relay"], t["relay_obj"]
        height, y0, dy = t.get("height", 800), t.get("keys", KEY_Y0), t.get("key_dy", KEY_DY)
        bottom = t.get("buttons_y", y0 + 4 * dy)
        arrow = [inst("o_arah", *t["arrow"])]
        insts = []
        if t["content"]:
            insts.append(inst(t["content"], *t.get("content_at", (0, 0))))
        insts += [inst(*e) for e in t.get("before", [])]
        if t.get("arrow_first"):
            insts += arrow
        insts += keyboard(y0, dy, t.get("space_at", (142, bottom)))
        insts += [inst(t["hint"], *t.get("hint_at", (10, bottom))), inst(t["check"], *t.get("check_at", (350, bottom)))]
        if not t.get("arrow_first"):
            insts += arrow
        if t.get("marks", True):
            # Over the keyboard: the question and the typed answer the mark judges stay readable.
            my = t.get("mark_y", 660)
            insts += [inst("o_benar", 1000, my), inst("o_salah", 1000, my)]
        insts += [inst(*e) for e in t.get("after", [])]
        insts += [inst("o_coin", *t.get("coin", (12, 12))), inst("OBACKTOMENU", 0, 0)]
        bg = {"color": "#3b6fd8", "sprite": t.get("bg", "spr_bg_" + key)}
        if t.get("stretch"):
            bg["stretch"] = True
        save({"name": play, "width": 480, "height": height, "speed": 30, "view": [0, 0, 480, height],
              "background": bg, "instances": insts})
        # The relay passes on at once; the screen keeps the play room meanwhile.
        r = {"name": relay, "width": 480, "height": height, "speed": 30, "view": [0, 0, 480, height],
             "background": bg, "instances": [inst(relay_obj, 0, 0)] if relay_obj else [], "keep_screen": True}
        if not relay_obj:
            r["code"] = "relay_" + key
        save(r)
        for name in (play, relay):
            if name not in order:
                order.append(name)
    with open(order_path, "w", encoding="utf-8") as f:
        json.dump(order, f, indent=1)
        f.write("\n")


def place_in_order(names):
    """Puts `names` into the room order as one consecutive run, where the first of them stands
    (or at the end)."""
    order_path = os.path.join(ROOT, "assets", "room_order.json")
    with open(order_path, encoding="utf-8") as f:
        order = json.load(f)
    at = order.index(names[0]) if names[0] in order else len(order)
    at -= sum(1 for n in order[:at] if n in names)
    order = [n for n in order if n not in names]
    order[at:at] = names
    with open(order_path, "w", encoding="utf-8") as f:
        json.dump(order, f, indent=1)
        f.write("\n")


def card_rooms():
    cards = [f"o_{p}_{s}" for p in CARD_PAIRS for s in ("a", "b")]
    for n, name in enumerate(CARD_ROOMS):
        deal = cards[:]
        random.Random(n + 1).shuffle(deal)
        insts = [inst("o_waktu_cocok", 0, 0)]
        for i, card in enumerate(deal):
            insts.append(inst(card, CARD_X0 + (i % 4) * CARD_DX, CARD_Y0 + (i // 4) * CARD_DY))
        insts += [inst("o_papan_cocok", 240, 366), inst("o_header", 0, -CARD_TOP), inst("o_coin", 12, 12 - CARD_TOP)]
        save({"name": name, **CARD_ROOM, "view": [0, -CARD_TOP, 480, 800], "background": {"color": "#4527a0", "sprite": "spr_bg_cocok_%d" % (n + 1)},
              "instances": insts})
    save({"name": CARD_END, **CARD_ROOM, "background": {"color": "#4527a0", "sprite": "spr_bg_cocok_1"},
          "instances": [], "code": "akhir_cocok"})
    place_in_order(CARD_ROOMS + [CARD_END])


# Crossword puzzle rooms: the keys in three rows under the keyboard lock (1, 550), which parks
# at (390, 550); the buttons below the lock's reach.
TTS_KEYS = [("QWERTYUIOP", 4), ("ASDFGHJKL", 23), ("ZXCVBNM", 61)]
TTS_KEY_Y0, TTS_KEY_DY, TTS_KEY_DX = 552, 49, 38


def tts_key(c):
    return "AA" if c == "A" else "X_X" if c == "X" else "X" + c


def image_name(k, n):
    if k >= 11:
        return "ojawaban%d_%d" % (k, n)
    if n <= 4:
        return "ojawaban%d" % (4 * (k - 1) + n)
    if k == 1:
        return "ojawaban%d_%d" % (n - 4, n)
    return "ojawaban%d%s%d" % (n - 4, "abcdefghij"[k - 1], n)


def crossword():
    if not has_table("tts"):
        return
    with open(os.path.join(ROOT, "content", "tts.json"), encoding="utf-8") as f:
        puzzles = json.load(f)["puzzles"]
    markers = ["o%s%d_hijau" % (d, n) for d in "DT" for n in range(2, 10)]
    for k, p in enumerate(puzzles, 1):
        insts = [inst("OS1", 0, 420), inst("O_TTS", 0, 0)]
        # Each answer image waits out of view at its word's row; the check moves it in.
        insts += [inst(image_name(k, n), 1000, 70 + 35 * b["row"]) for n, b in enumerate(p["boxes"], 1)]
        insts += [inst(m, 1000, 105) for m in markers]
        insts += [inst("O_KOTAK_%d" % n, 372, 100 + 40 * (n - 1)) for n in range(1, 9)]
        for r, (letters, x0) in enumerate(TTS_KEYS):
            insts += [inst(tts_key(c), x0 + i * TTS_KEY_DX, TTS_KEY_Y0 + r * TTS_KEY_DY) for i, c in enumerate(letters)]
        insts += [inst("O_Kunci_Tombol", 1, 550), inst("OPETUNJUK", 10, 712), inst("Openghapus", 180, 712),
                  inst("ook", 350, 712), inst("o_papanpetunjuk", 1000, 40), inst("o_petunjuk_close", 1000, 428),
                  inst("o_coin", 24, 436), inst("obacklevel_1", 0, 0)]
        save({"name": "soal%d" % k, "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
              "background": {"color": "#3a3f9e", "sprite": "spr_tts_bg_%d" % k}, "instances": insts})
    save({"name": "r_akhir_tts", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
          "background": {"color": "#3a3f9e"}, "instances": [], "code": "r_akhir_tts"})
    # The puzzles move on by room order, so their rooms stand together, soal1 first.
    place_in_order(["soal%d" % k for k in range(1, 21)] + ["r_akhir_tts"])
    # The older level select: eleven buttons, three to a row, beside the hold counter that gates
    # them; each level room leads back to it.
    buttons = ["olv%d" % n for n in range(1, 11)] + ["olv_11"]
    insts = [inst("O_KLIK", 0, 0)]
    insts += [inst(b, 45 + 145 * (i % 3), 170 + 130 * (i // 3)) for i, b in enumerate(buttons)]
    insts.append(inst("OBACKTOMENU", 0, 0))
    save({"name": "level", "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
          "background": {"color": "#3a3f9e", "sprite": "spr_bg_level"}, "instances": insts})
    levels = ["level%d" % n for n in range(1, 12) if n != 3]
    for name in levels:
        save({"name": name, "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
              "background": {"color": "#3a3f9e", "sprite": "spr_bg_" + name.replace("level", "level_")},
              "instances": [inst("obackk2", 0, 0)]})
    place_in_order(["level"] + levels)

# Choice quizzes: tile, question table, play room, relay room, background, the play room's
# instances in creation order (which sets the drawing order, and with it the font the friend's
# line takes: the one the choice board set just before, the narrow base text face) and the relay
# room's. The chosen letter, drawn 500 below the choice board and the answer key, stands above the
# room: the lit bar shows the choice.
#
# The millionaire's question and ladder stand at the room's top, so its view starts 84 above the
# room, where the shared header and the coin display stand; the check waits under the ladder.
MIL_TOP = 84
MIL_BUTTON_Y = [456 - 19, 528 - 19, 600 - 19, 672 - 19]  # bars round the choice texts
CHOICE = [
    dict(tile="o_main_millionaire", table="millionaire", play="r_millionaire", relay="r_extra_millionaire",
         bg={"color": "#141046", "sprite": "spr_bg_millionaire", "tiled": True, "vspeed": 0.5},
         view=[0, -MIL_TOP, 480, 800],
         insts=[("o_header", 0, -MIL_TOP), ("OBJ_SOAL", 16, 20), ("o_papan_mil", 280, 20),
                ("o_indikator_uang", 309, 333)]
         + [("O_%s_Millionaire" % l, 22, y) for l, y in zip("ABCD", MIL_BUTTON_Y)]
         + [("o_petunjuk_millionaire5050", 402, 24), ("o_petunjuk_millionaireAudience", 402, 108),
            ("o_jawaban_gandam", 0, -1000), ("O_PILIHAN", 0, -1000), ("o_petunjuk_millionaireFriend", 402, 192),
            ("o_cek_gandam", 300, 368), ("o_coin", 12, 12 - MIL_TOP), ("OBACKTOMENU", 0, 0)],
         relay_insts=[("o_lanjut_million", 0, 0)]),
    # The arrow stands beside the bars at an x of its own; the hint sets only its y. The chosen
    # letter, drawn 500 below the choice texts and the answer object, stands above the room: the
    # lit bar shows the choice. The marks stand between the question and row A.
    dict(tile="o_main_cermat", table="cermat", play="r_cermat", relay="r_extra_cermat",
         bg={"color": "#b3261e", "sprite": "spr_bg_cermat"},
         insts=[("o_jawaban_cermat", 0, -900), ("o_soal_cermat", 0, 0)]
         + [(b, 58, y) for b, y in zip(("aaaau", "bbbbu", "ccccu", "ddddu"), (392, 451, 511, 573))]
         + [("o_pilihan_cermat", 0, -900), ("o_arah", 28, -300), ("o_petunjuk_cerdas_cermat", 20, 712),
            ("o_cek_cermat", 340, 712), ("o_life_cermat", 165, 648), ("o_benar", 1000, 318), ("o_salah", 1000, 318),
            ("o_coin", 12, 12), ("OBACKTOMENU", 0, 0)],
         relay_insts=[("o_lanjut_cermat", 0, 0)]),
    # FALSE stands right of the arrow's x 30, TRUE right of its x 250. The marks stand between
    # the buttons and the lives.
    dict(tile="o_main_besalah", table="benarsalah", play="r_benar_salah", relay="r_extra_benarsalah",
         bg={"color": "#1f8a3b", "sprite": "spr_bg_besalah"},
         insts=[("o_soal_jawaban_besalah", 0, 0), ("o_tomb_salah", 62, 420), ("o_tomb_benar", 282, 420),
                ("o_arah", -200, 460), ("o_petunjuk_besalah", 180, 726), ("o_life_benar_salah", 165, 664),
                ("o_benar", 1000, 574), ("o_salah", 1000, 574), ("o_coin", 12, 12), ("OBACKTOMENU", 0, 0)],
         relay_insts=[("o_lanjut_besalah", 0, 0)]),
]


def choice():
    for c in CHOICE:
        if not has_table(c["table"]):
            continue
        for name, insts in ((c["play"], c["insts"]), (c["relay"], c["relay_insts"])):
            room = {"name": name, "width": 480, "height": 800, "speed": 30, "view": c.get("view", [0, 0, 480, 800]),
                    "background": c["bg"], "instances": [inst(*e) for e in insts]}
            if name == c["relay"]:
                room["keep_screen"] = True  # the screen keeps the question just answered
            save(room)
        place_in_order([c["play"], c["relay"]])


if __name__ == "__main__":
    card_rooms()
    crossword()
    menu()
    typed()
    choice()
