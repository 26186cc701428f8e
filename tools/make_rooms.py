#!/usr/bin/env python3
"""Writes the room layouts that share one design: the main menu with its tile grid and the
typed-answer play and relay rooms with their keyboard. Hand-made rooms stay as they are.

    tools/make_rooms.py
"""
import json
import os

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
TILE_Y0, TILE_DY = 350, 200

# Typed-answer games with a room of the shared design: key, level table, tile, play room,
# relay room, content object, check, hint, relay object ("" = room code), the hint arrow's y,
# extra instances [(object, x, y)].
TYPED = [
    ("vorn", "dolm", "o_main_vorn", "r_dolm", "r_extra_dolm", "o_soal_dan_jawaban_vorn", "o_cek_vorn",
     "o_petunjuk_vorn", "o_lanjut_vorn", 387, []),
    ("TK", "tekata", "o_tebak_kata", "r_tekata", "r_extra_tekata", "o_soal_dan_jawaban_TK", "o_ok_cek_tekata",
     "o_petunjuk_tk", "", 384, []),
    ("TL", "lucu", "o_main_lucu", "r_lucu", "r_extra_lucu", "o_soal_dan_jawaban_TL", "o_ok_cek_TL",
     "o_petunjuk_TL", "", 368, []),
    ("anime", "anime", "o_main_teanime", "r_anime", "r_extra_anime", "o_soal_jawaban_anime", "o_cek_anime",
     "o_petunjuk_anime", "", 362, []),
    ("inggris", "inggris", "o_main_inggris", "r_inggris", "r_extra_inggris", "o_soal_jawaban_inggris",
     "o_cek_inggris", "o_petunjuk_inggris", "", 386, []),
    ("mos", "mos", "o_tebakan_mos", "r_mos", "r_extra_mos", "o_soal_dan_jawaban_mos", "o_ok_cek_mos",
     "o_petunjuk_mos_ospek", "o_lanjut_mos", 374, []),
]


def has_table(name):
    return os.path.exists(os.path.join(ROOT, "content", name + ".json"))

KEY_ROWS = [
    (["o_%d" % d for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)], 10),
    (["XQ_new", "XW_new", "XE_new", "XR_new", "XT_new", "XY_new", "XU_new", "XI_new", "XO_new", "XP_new"], 10),
    (["AA_new", "XS_new", "XD_new", "XF_new", "XG_new", "XH_new", "XJ_new", "XK_new", "XL_new"], 33),
    (["XZ_new", "X_X_new", "XC_new", "XV_new", "XB_new", "XN_new", "XM_new"], 56),
]
KEY_Y0, KEY_DY, KEY_DX = 516, 56, 46


def inst(o, x, y):
    return {"object": o, "x": x, "y": y}


def keyboard():
    out = []
    for r, (keys, x0) in enumerate(KEY_ROWS):
        for i, k in enumerate(keys):
            out.append(inst(k, x0 + i * KEY_DX, KEY_Y0 + r * KEY_DY))
    out.append(inst("o_penghapus_write", 56 + 7 * KEY_DX, KEY_Y0 + 3 * KEY_DY))
    out.append(inst("o_spasi", 142, KEY_Y0 + 4 * KEY_DY))
    return out


def save(room):
    with open(os.path.join(ROOMS, room["name"] + ".json"), "w", encoding="utf-8") as f:
        json.dump(room, f, indent=1, ensure_ascii=False)
        f.write("\n")


def menu():
    with open(os.path.join(ROOMS, "RMENU.json"), encoding="utf-8") as f:
        room = json.load(f)
    names = set(TILES)
    built = {t[2] for t in TYPED if has_table(t[1])}
    room["instances"] = [i for i in room["instances"] if i["object"] not in names]
    for n, tile in enumerate(TILES):
        if tile in built:
            room["instances"].append(inst(tile, TILE_X[n % 2], TILE_Y0 + (n // 2) * TILE_DY))
    save(room)


def typed():
    order_path = os.path.join(ROOT, "assets", "room_order.json")
    with open(order_path, encoding="utf-8") as f:
        order = json.load(f)
    for key, table, _tile, play, relay, content, check, hint, relay_obj, arrow_y, extra in TYPED:
        if not has_table(table):
            continue
        insts = [inst(content, 0, 0)] + [inst(*e) for e in extra] + keyboard() + [
            inst(hint, 10, KEY_Y0 + 4 * KEY_DY),
            inst(check, 350, KEY_Y0 + 4 * KEY_DY),
            inst("o_arah", -200, arrow_y),
            inst("o_benar", 1000, 220),
            inst("o_salah", 1000, 220),
            inst("o_coin", 12, 12),
            inst("OBACKTOMENU", 0, 0),
        ]
        save({"name": play, "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
              "background": {"color": "#3b6fd8", "sprite": "spr_bg_" + key}, "instances": insts})
        r = {"name": relay, "width": 480, "height": 800, "speed": 30, "view": [0, 0, 480, 800],
             "background": {"color": "#3b6fd8", "sprite": "spr_bg_" + key},
             "instances": [inst(relay_obj, 0, 0)] if relay_obj else []}
        if not relay_obj:
            r["code"] = "relay_" + key
        save(r)
        for name in (play, relay):
            if name not in order:
                order.append(name)
    with open(order_path, "w", encoding="utf-8") as f:
        json.dump(order, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    menu()
    typed()
