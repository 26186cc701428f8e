"""The header every play room shares: a band 84 px tall in the game's colour, the coin display's
place at its left (the room puts `o_coin` at (12, 12)), the game's name right-aligned beside its
emoji in a glass circle. Used by the sprite generators and for hand-made room backgrounds."""
import math

HEADER_H = 84
COIN_AT = (12, 12)
BUBBLE = (392, 22, 120)  # the large pale bubble at the band's right: left, top, size


def _rgb(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def _hex(v):
    return "#" + "".join("%02x" % max(0, min(255, round(x))) for x in v)


def shades(colour):
    """The light, dark and deep shades of a game's colour, as the typed-answer rooms use them."""
    c = _rgb(colour)
    return (_hex([x + (255 - x) * 0.2 for x in c]), _hex([x * 0.82 for x in c]), _hex([x * 0.45 for x in c]))


def _bubble(alone):
    """The band's large bubble; cut at the band's foot when the band is drawn alone above a room,
    where its lower edge would show as a pale, square-cut patch on the room under it."""
    x, y, d = BUBBLE
    if not alone:
        return {"ellipse": [x, y, d, d], "fill": "#ffffff10"}
    r = d / 2
    cx, cy, foot = x + r, y + r, HEADER_H
    lift = math.asin(max(-1.0, min(1.0, (foot - cy) / r)))
    pts = []
    for k in range(49):
        a = -lift + (math.pi + 2 * lift) * k / 48
        pts += [round(cx + r * math.cos(a), 1), round(cy - r * math.sin(a), 1)]
    return {"polygon": pts, "fill": "#ffffff10"}


def header(title, emoji, colour, size=28, height=HEADER_H, alone=False):
    """The header's shapes; a room whose fixed positions leave less than 84 px gets a slimmer band
    of the same make. `alone`: the band is a picture of its own over the room (not part of a
    whole-screen background), so nothing of it but its shadow may reach below the band."""
    cl, cd, ck = shades(colour)
    full = height >= HEADER_H
    d = 50 if full else height - 6  # the emoji's glass circle
    cx, cy = 480 - (12 if full else 5) - d / 2, (39 if full else height / 2)
    tx = cx - d / 2 - 7
    shapes = [
        {"rect": [0, height, 480, 9 if full else 6], "fill": "#1a0a4038", "fill2": "#1a0a4000"},
        {"rect": [0, 0, 480, height], "fill": cl, "fill2": colour},
        {"rect": [0, height - (7 if full else 4), 480, 7 if full else 4], "fill": cd},
        {"rect": [0, 0, 480, 34 if full else 18], "fill": "#ffffff30", "fill2": "#ffffff00"},
    ]
    if full:
        shapes += [{"ellipse": [300, -70, 150, 150], "fill": "#ffffff12"},
                   _bubble(alone),
                   {"ellipse": [466, 10, 6, 6], "fill": "#ffffff60"},
                   {"ellipse": [cx - d / 2, cy - d / 2 + 3, d, d], "fill": ck + "40"}]
    shapes += [
        {"ellipse": [cx - d / 2, cy - d / 2, d, d], "fill": "#ffffff50", "fill2": "#ffffff20", "outline": "#ffffffb0",
         "outline_w": 2.5 if full else 2},
        {"emoji": emoji, "at": [cx, cy], "size": 34 if full else round(d * 0.63)},
        {"text": title, "at": [tx, cy + 3 if full else cy + 2], "align": "right", "font": "FCOMIC", "size": size,
         "fill": ck, "outline": ck, "outline_w": 3},
        {"text": title, "at": [tx, cy], "align": "right", "font": "FCOMIC", "size": size, "fill": "#ffffff",
         "outline": ck, "outline_w": 3},
    ]
    return shapes
