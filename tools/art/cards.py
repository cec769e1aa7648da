"""Option cards spr_test{T}_img{N}: 160 x 160 rounded pastel cards with one emoji.

The round screen shows them at scale 1.67, so the emoji is taken from the
font's native bitmap (136 x 128) and only reduced to 7/8 of it. A card may
also put the emoji inside a drawing of our own (COVERS), where the emoji
alone would not say enough, and may turn one range of the emoji's hues to
another (`recolour`): a blue dress made red, a red heart made green.
"""

import math

from PIL import Image, ImageFilter

import marks
from common import (WHITE, ArtError, blur, emoji, glossy_heart, glow, intersect, mask_ellipse, mask_polygon,
                    mask_polyline, mask_rounded_rect, mix, over, paste_centered, radial_mask, sparkle,
                    subtract, union, vertical_gradient, with_mask)

SIZE = (160, 160)
RADIUS = 22
BORDER = 2.5
EMOJI_SCALE = 0.875

# Pastel (top, bottom) pairs. The four cards of a round take every second
# entry, so they never share a family.
PASTELS = [
    ((255, 236, 242), (248, 184, 208)),  # rose
    ((255, 241, 230), (250, 196, 168)),  # peach
    ((244, 236, 255), (204, 182, 240)),  # lavender
    ((234, 245, 255), (176, 208, 244)),  # sky
    ((236, 252, 244), (170, 226, 202)),  # mint
    ((255, 250, 228), (246, 222, 150)),  # butter
    ((252, 234, 252), (228, 176, 226)),  # lilac
    ((255, 236, 234), (246, 170, 166)),  # coral
]


def pastel_for(test, picture):
    """Colour pair of a card: distinct among the four pictures of a round."""
    rnd = (picture - 1) // 4
    k = (picture - 1) % 4
    return PASTELS[(2 * k + rnd + test) % len(PASTELS)]


def card_base(top, bottom, size=SIZE, radius=RADIUS, border=BORDER):
    w, h = size
    outer = mask_rounded_rect(size, (0, 0, w, h), radius)
    inner = mask_rounded_rect(size, (border, border, w - border, h - border), radius - border)
    card = with_mask(vertical_gradient(size, [(0, top), (1, bottom)]), outer)
    # A soft light pool behind the emoji and a faint darker rim inside the border.
    over(card, with_mask(WHITE, radial_mask(size, (w / 2, h * 0.46), w * 0.48, 170, 0, power=1.6), 1.0))
    rim = subtract(inner, glow(inner, 6, WHITE).getchannel("A"))
    over(card, with_mask(mix(bottom, (90, 30, 70), 0.25), rim, 0.35))
    over(card, with_mask(WHITE, subtract(outer, inner)))
    return card


# The picture keeps inside this box (the card less its border band, marks.BAND), so nothing
# drawn comes near the card's edge at any scale.
ROOM = (22, 22, 138, 138)
# The largest an emoji is drawn alone: 7/8 of its native bitmap, less when that would not
# leave its shadow room inside ROOM.
FIT = 108


def _emoji_on(card, e, cx, cy):
    """The emoji centred on (cx, cy) over a faint shadow that lifts it off the card."""
    shadow = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    paste_centered(shadow, e, cx, cy + 3)
    over(card, glow(shadow.getchannel("A"), 3, (90, 30, 70), 0.28))
    paste_centered(card, e, cx, cy)


def recolour(e, lo, hi, to):
    """The emoji with its saturated pixels of hue `lo`..`hi` (degrees, wrapping past 360)
    turned to hue `to`, shading and alpha kept; a soft edge of a few degrees on each side."""
    h, s, v = e.convert("RGB").convert("HSV").split()
    edge = 6.0

    def weight(deg):
        inside = (lo <= deg <= hi) if lo <= hi else (deg >= lo or deg <= hi)
        if inside:
            return 1.0
        d = min((lo - deg) % 360, (deg - hi) % 360)
        return max(0.0, 1.0 - d / edge)

    hue_mask = h.point([round(255 * weight(i * 360 / 256)) for i in range(256)])
    sat_mask = s.point([0 if i < 50 else min(255, (i - 50) * 8) for i in range(256)])
    m = intersect(hue_mask, sat_mask)
    turned = Image.composite(Image.new("L", e.size, round(to * 256 / 360) % 256), h, m)
    out = Image.merge("HSV", (turned, s, v)).convert("RGBA")
    out.putalpha(e.getchannel("A"))
    return out


class Art:
    """What a cover draws with: the card's emoji (recoloured if asked) and its second emoji,
    each trimmed and scaled on demand. Each layer is checked for specks at its native size,
    before scaling could smear them; what is found goes into `faults`, naming the card."""

    def __init__(self, name, codepoints, second=None, hues=None):
        self.name, self.codepoints, self.second_codepoints, self.hues = name, codepoints, second, hues
        self.faults = []

    def _layer(self, codepoints, hues, scale):
        e = emoji(codepoints)
        e = e.crop(e.getbbox())
        if hues:
            e = recolour(e, *hues)
        for x, y, area in marks.specks(e):
            self.faults.append(f"{self.name}: the emoji {codepoints} has a detached speck of {area} px "
                               f"at ({x}, {y}) before scaling")
        if scale == "fit":
            scale = min(EMOJI_SCALE, FIT / max(e.size))
        if scale != 1.0:
            e = e.resize((max(1, round(e.width * scale)), max(1, round(e.height * scale))), Image.LANCZOS)
        return e

    def emoji(self, scale):
        return self._layer(self.codepoints, self.hues, scale)

    def second(self, scale):
        return self._layer(self.second_codepoints, None, scale)


def _bell_jar(card, art):
    """The emoji kept under a glass bell jar on a wooden stand: untouchable, all hers."""
    w, h = SIZE
    cx = w / 2
    left, right, top, foot = cx - 40, cx + 40, 38, 122
    _emoji_on(card, art.emoji(0.58), cx, 84)
    # The glass: a dome of faint white, brighter along its edge, with a long highlight.
    dome = union(mask_ellipse(SIZE, (left, top, right, top + 80)),
                 mask_rounded_rect(SIZE, (left, top + 40, right, foot), 1))
    inner = union(mask_ellipse(SIZE, (left + 3, top + 3, right - 3, top + 77)),
                  mask_rounded_rect(SIZE, (left + 3, top + 40, right - 3, foot), 1))
    over(card, with_mask(WHITE, dome, 0.16))
    over(card, with_mask((110, 60, 100), subtract(dome, inner), 0.8))
    over(card, with_mask(WHITE, subtract(dome, blur(inner, 1.2)), 0.75))
    strip = mask_rounded_rect(SIZE, (left + 9, top + 16, left + 17, foot - 12), 4)
    shine = intersect(blur(strip, 1.5), inner)
    over(card, with_mask(WHITE, shine, 0.7))
    knob = mask_ellipse(SIZE, (cx - 7, top - 11, cx + 7, top + 3))
    over(card, with_mask((110, 60, 100), knob, 0.8))
    ball = mask_ellipse(SIZE, (cx - 5, top - 9, cx + 5, top + 1))
    over(card, with_mask(mix(WHITE, (210, 190, 220), 0.4), ball))
    over(card, with_mask(WHITE, mask_ellipse(SIZE, (cx - 3.5, top - 7.5, cx - 0.5, top - 4.5))))
    # The stand, in front of the glass's foot.
    stand = mask_rounded_rect(SIZE, (cx - 50, foot - 4, cx + 50, foot + 11), 5)
    wood = vertical_gradient(SIZE, [(0, (204, 138, 88)), ((foot - 4) / h, (204, 138, 88)),
                                    ((foot + 11) / h, (118, 66, 38)), (1, (118, 66, 38))])
    over(card, with_mask(wood, stand))
    lip = mask_rounded_rect(SIZE, (cx - 50, foot - 4, cx + 50, foot), 2)
    over(card, with_mask(WHITE, lip, 0.35))


def _fork(length, angle):
    """A silver dessert fork, tines down, `length` long, turned by `angle` degrees."""
    w, h = 22, int(length) + 4
    m = union(mask_rounded_rect((w, h), (8, 0, 14, length * 0.56), 3),
              mask_polygon((w, h), [(8, length * 0.5), (14, length * 0.5), (19, length * 0.66),
                                    (3, length * 0.66)]),
              *(mask_rounded_rect((w, h), (x, length * 0.6, x + 3.4, length), 1.6)
                for x in (3, 9.3, 15.6)))
    edge = m.filter(ImageFilter.MaxFilter(3))
    layer = with_mask((96, 92, 118), edge)
    metal = vertical_gradient((w, h), [(0, (250, 250, 255)), (1, (176, 180, 198))])
    over(layer, with_mask(metal, m))
    big = Image.new("RGBA", (h + 8, h + 8), (0, 0, 0, 0))
    paste_centered(big, layer, big.width / 2, big.height / 2)
    return big.rotate(angle, resample=Image.BICUBIC)


def _heart(card, cx, cy, w, top=(255, 132, 176), bottom=(214, 28, 92)):
    layer, m = glossy_heart(SIZE, cx, cy, w, w * 0.9, top, bottom)
    over(card, glow(m, 2, WHITE, 0.9))
    over(card, layer)


def _for_two(card, art):
    """One slice with two forks in it and a heart over it: a dessert made for two."""
    _emoji_on(card, art.emoji(0.6), 80, 95)
    for x, angle in ((63, 24), (97, -24)):
        paste_centered(card, _fork(50, angle), x, 66)
    _heart(card, 80, 34, 24)


def _hearts_out(card, art):
    """The emoji sending a stream of small hearts up and away to the right."""
    _emoji_on(card, art.emoji(0.66), 68, 90)
    for cx, cy, w in ((106, 64, 15), (119, 47, 19), (128, 30, 12)):
        _heart(card, cx, cy, w)


def _sparkles(card, art):
    """The emoji with golden glints around it: dressed up for the evening."""
    _emoji_on(card, art.emoji("fit"), 80, 79)
    for cx, cy, r in ((42, 46, 11), (122, 38, 8), (122, 112, 10), (40, 116, 7)):
        over(card, sparkle(SIZE, cx, cy, r, (255, 196, 64)))
        over(card, sparkle(SIZE, cx, cy, r * 0.55, WHITE))


def _starry(card, art):
    """A crescent with small stars in its hollow: a moonlit night. The crescent is set by the
    middle of its mass, not of its box, so the two read as one centred picture."""
    e = art.emoji(0.74)
    mx, my = _mass_centre(e)
    # The crescent's mass sits low and right in its box; set it a little right of the middle
    # and leave its hollow, upper left, to the stars.
    _emoji_on(card, e, 90 - (mx - e.width / 2), 86 - (my - e.height / 2))
    for cx, cy, r in ((50, 50, 13), (80, 36, 8), (44, 86, 8)):
        over(card, sparkle(SIZE, cx, cy, r, (246, 176, 36)))
        over(card, sparkle(SIZE, cx, cy, r * 0.5, WHITE))


def _mass_centre(e):
    """The centre of an RGBA layer's opaque pixels, weighted by alpha."""
    a = e.getchannel("A")
    px = a.load()
    total = sx = sy = 0
    for y in range(0, e.height, 2):
        for x in range(0, e.width, 2):
            v = px[x, y]
            total += v
            sx += v * x
            sy += v * y
    return (sx / total, sy / total) if total else (e.width / 2, e.height / 2)


# ------------------------------------------------------------ scenes in a framed window

# A scene's window: a rounded panel inside ROOM, with room for its shadow.
WINDOW = (26, 26, 134, 134)


def _window():
    return mask_rounded_rect(SIZE, WINDOW, 14)


def _framed(card, scene):
    """The scene (an RGBA layer of the card's size) cut to the window, with a thin white frame."""
    win = _window()
    over(card, glow(win, 2, (90, 30, 70), 0.3))
    over(card, with_mask(scene, win))
    frame = subtract(win, mask_rounded_rect(SIZE, tuple(v + d for v, d in zip(WINDOW, (2, 2, -2, -2))), 12))
    over(card, with_mask(WHITE, frame, 0.9))


def _burst(layer, cx, cy, r, colour, rays=12, turn=0.0):
    """One firework: rays from (cx, cy) out to radius r with a bright dot at each tip."""
    tips = []
    for i in range(rays):
        a = math.radians(turn + i * 360 / rays)
        tips.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    lines = union(*(mask_polyline(SIZE, [(cx + 0.3 * (x - cx), cy + 0.3 * (y - cy)), (x, y)], 2.2)
                    for x, y in tips))
    dots = union(*(mask_ellipse(SIZE, (x - 2.2, y - 2.2, x + 2.2, y + 2.2)) for x, y in tips))
    over(layer, glow(lines, 2.5, colour, 0.6))
    over(layer, with_mask(colour, lines))
    over(layer, with_mask(mix(colour, WHITE, 0.6), dots))


def _fireworks(card, art):
    """A night sky with fireworks bursting over the emoji (the kissing couple) at the bottom:
    a kiss under the fireworks, drawn as one scene inside its window."""
    scene = vertical_gradient(SIZE, [(0, (22, 24, 78)), (0.55, (54, 36, 112)), (1, (120, 60, 130))])
    for x, y in ((36, 34), (70, 28), (128, 76), (30, 80), (112, 30)):
        over(scene, sparkle(SIZE, x, y, 3, WHITE, 0.8))
    _burst(scene, 52, 52, 20, (255, 120, 190), rays=12)
    _burst(scene, 108, 50, 17, (255, 206, 80), rays=10, turn=18)
    _burst(scene, 82, 38, 11, (110, 220, 255), rays=8, turn=10)
    couple = art.emoji(0.62)
    # The couple stands on the window's bottom edge, which cuts the emoji's own flat bottom.
    x, y = round(80 - couple.width / 2), WINDOW[3] - couple.height + 2
    over(scene, glow(_placed(couple, x, y).getchannel("A"), 3, (20, 10, 40), 0.5))
    over(scene, couple, (x, y))
    _framed(card, scene)


def _placed(layer, x, y):
    out = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    over(out, layer, (x, y))
    return out


def _cinema(card, art):
    """A dark picture house: a bright screen above, rows of red seats below, and the emoji
    (popcorn) in front: the cinema as a place, not a film."""
    scene = vertical_gradient(SIZE, [(0, (40, 18, 48)), (1, (70, 24, 52))])
    screen = mask_rounded_rect(SIZE, (36, 34, 124, 76), 4)
    over(scene, glow(screen, 6, (170, 210, 255), 0.7))
    over(scene, with_mask(vertical_gradient(SIZE, [(0, (236, 246, 255)), (0.5, (176, 212, 250)),
                                                   (1, (140, 180, 240))]), screen))
    for row, (y, shade) in enumerate(((98, (150, 30, 52)), (116, (186, 40, 64)))):
        for i in range(6):
            x = 24 + i * 20 + (10 if row else 0) - 8
            seat = mask_rounded_rect(SIZE, (x, y, x + 17, y + 22), 6)
            over(scene, with_mask(mix(shade, (40, 10, 20), 0.45), seat.filter(ImageFilter.MaxFilter(3))))
            over(scene, with_mask(shade, seat))
            over(scene, with_mask(WHITE, mask_rounded_rect(SIZE, (x + 3, y + 3, x + 7, y + 12), 2), 0.25))
    corn = art.emoji(0.4)
    _emoji_on(scene, corn, 110, WINDOW[3] - corn.height / 2 - 6)
    _framed(card, scene)


def _dawn(card, art):
    """Early morning: a pale sky, the sun just above the sea, and the emoji (an alarm clock)
    on the shore in front."""
    horizon = 92
    scene = vertical_gradient(SIZE, [(0, (176, 214, 250)), (0.35, (252, 214, 222)),
                                     (horizon / 160, (255, 226, 160)), (horizon / 160 + 0.001, (120, 190, 230)),
                                     (1, (70, 140, 210))])
    sun = mask_ellipse(SIZE, (58, horizon - 22, 102, horizon + 22))
    over(scene, glow(sun, 8, (255, 236, 150), 0.9))
    rays = union(*(mask_polygon(SIZE, [(80 + 28 * math.cos(math.radians(a - 5)), horizon + 28 * math.sin(math.radians(a - 5))),
                                       (80 + 40 * math.cos(math.radians(a)), horizon + 40 * math.sin(math.radians(a))),
                                       (80 + 28 * math.cos(math.radians(a + 5)), horizon + 28 * math.sin(math.radians(a + 5)))])
                   for a in range(-165, -10, 25)))
    over(scene, with_mask((255, 206, 90), rays))
    sky = mask_rounded_rect(SIZE, (0, 0, 160, horizon), 0)
    over(scene, with_mask(vertical_gradient(SIZE, [(0, (255, 244, 190)), (1, (255, 196, 70))]),
                          intersect(sun, sky)))
    for y, x0, x1 in ((horizon + 6, 56, 104), (horizon + 12, 64, 96), (horizon + 18, 70, 90)):
        over(scene, with_mask((255, 240, 200), mask_rounded_rect(SIZE, (x0, y, x1, y + 2.5), 1.2), 0.8))
    clock = art.emoji(0.36)
    _emoji_on(scene, clock, 52, WINDOW[3] - clock.height / 2 - 8)
    _framed(card, scene)


def _held(card, art):
    """The emoji (a kite) up in the air on a string that runs down to the second emoji (a
    hand holding it): free, but held."""
    kite = art.emoji(0.62)
    kx, ky = 94, 62
    hand = art.second(0.34)
    hx, hy = 48, 112
    # The string goes on from the end of the kite's own line, at its left edge (KITE_LINE_END,
    # as fractions of its width and height), and sags a little on its way down.
    start = (kx + kite.width * (KITE_LINE_END[0] - 0.5), ky + kite.height * (KITE_LINE_END[1] - 0.5))
    end = (hx + hand.width * 0.12, hy - hand.height * 0.32)
    mid = ((start[0] + end[0]) / 2 + 4, (start[1] + end[1]) / 2 + 2)
    pts = [_bezier(start, mid, end, i / 24) for i in range(25)]
    string = mask_polyline(SIZE, pts, 1.6)
    over(card, with_mask((120, 70, 90), string))
    _emoji_on(card, kite, kx, ky)
    _emoji_on(card, hand, hx, hy)


KITE_LINE_END = (0.02, 0.70)


def _bezier(a, m, b, t):
    return tuple((1 - t) ** 2 * p + 2 * (1 - t) * t * q + t * t * r for p, q, r in zip(a, m, b))


def _pinned(card, art):
    """The emoji (a map) with a dotted route across it to the second emoji (a pin) stuck in
    it: she follows where he is."""
    _emoji_on(card, art.emoji(0.8), 78, 88)
    tip = (102, 94)
    route = [_bezier((40, 116), (54, 72), tip, i / 11) for i in range(12)]
    for x, y in route[:-1]:
        dot = mask_ellipse(SIZE, (x - 2.4, y - 2.4, x + 2.4, y + 2.4))
        over(card, with_mask(WHITE, dot.filter(ImageFilter.MaxFilter(3))))
        over(card, with_mask((214, 30, 60), dot))
    pin = art.second(0.56)
    # The pin's point is the bottom middle of its picture.
    _emoji_on(card, pin, tip[0], tip[1] - pin.height / 2 + 2)


def _heart_swap(card, art):
    """The emoji's heart replaced by the second emoji (a heart of another colour), the flames
    kept: a heart on fire made green. Only the flames of the emoji are kept (its orange and
    yellow), so none of its old heart can show as a rim around the new one; the tongues that
    lick over the front of the heart stay in front of it. HEART_BOX is where the heart sits in
    the heart on fire, as fractions of the emoji's width and height."""
    e = art.emoji(1.0)
    x0, y0, x1, y1 = (v * d for v, d in zip(HEART_BOX, (e.width, e.height, e.width, e.height)))
    heart = art.second(1.0).resize((round(x1 - x0), round(y1 - y0)), Image.LANCZOS)
    h, s, _v = e.convert("RGB").convert("HSV").split()
    hot = s.point([255 if i > 110 else 0 for i in range(256)])
    flames = intersect(h.point([255 if 11 <= i <= 50 else 0 for i in range(256)]), hot)
    tongues = intersect(h.point([255 if 20 <= i <= 45 else 0 for i in range(256)]), hot)
    out = Image.new("RGBA", e.size, (0, 0, 0, 0))
    for part in (flames, None, tongues):
        if part is None:
            over(out, heart, (round(x0), round(y0)))
            continue
        layer = e.copy()
        layer.putalpha(intersect(e.getchannel("A"), blur(part, 0.6)))
        over(out, layer)
    # Where the old heart was and the new one is not, the card would show a hole.
    placed = Image.new("L", e.size, 0)
    placed.paste(heart.getchannel("A"), (round(x0), round(y0)))
    red = _red_mask(e)
    if subtract(red, placed).histogram()[255] > red.histogram()[255] * 0.02:
        raise ArtError(f"cover heart_swap: the heart of {art.codepoints} is not inside HEART_BOX "
                       f"{HEART_BOX} (the new heart leaves too much of it uncovered); measure it again")
    scale = min(EMOJI_SCALE, FIT / max(out.size))
    out = out.resize((round(out.width * scale), round(out.height * scale)), Image.LANCZOS)
    _emoji_on(card, out, SIZE[0] / 2, SIZE[1] / 2)


def _red_mask(img):
    """L mask, 255 where `img` is a saturated, opaque red."""
    h, s, v = img.convert("RGB").convert("HSV").split()
    m = intersect(h.point([255 if i <= 6 or i >= 248 else 0 for i in range(256)]),
                  s.point([255 if i > 150 else 0 for i in range(256)]))
    m = intersect(m, v.point([255 if i > 120 else 0 for i in range(256)]))
    return intersect(m, img.getchannel("A").point([255 if i > 200 else 0 for i in range(256)]))


HEART_BOX = (0.03, 0.27, 0.88, 1.0)


# Drawings a card may put its emoji in, by the name pictures.toml gives.
COVERS = {"bell_jar": _bell_jar, "for_two": _for_two, "hearts_out": _hearts_out,
          "sparkles": _sparkles, "starry": _starry, "fireworks": _fireworks, "cinema": _cinema,
          "dawn": _dawn, "held": _held, "pinned": _pinned, "heart_swap": _heart_swap}
# The covers that draw a second emoji (the plan's `second`); no other takes one.
NEEDS_SECOND = {"held", "pinned", "heart_swap"}


def make_card(test, picture, codepoints, cover=None, second=None, hues=None, faults=None):
    """The card of picture `picture` of test `test`; the faults its emoji layers have go into
    the list `faults` when one is given."""
    top, bottom = pastel_for(test, picture)
    card = card_base(top, bottom)
    art = Art(f"spr_test{test}_img{picture}", codepoints, second, hues)
    if cover:
        COVERS[cover](card, art)
    else:
        _emoji_on(card, art.emoji("fit"), SIZE[0] / 2, SIZE[1] / 2)
    if faults is not None:
        faults.extend(art.faults)
    return card
