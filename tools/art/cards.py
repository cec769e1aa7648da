"""Option cards spr_test{T}_img{N}: 160 x 160 rounded pastel cards with one emoji.

The round screen shows them at scale 1.67, so the emoji is taken from the
font's native bitmap (136 x 128) and only reduced to 7/8 of it. A card may
also put the emoji inside a drawing of our own (COVERS), where the emoji
alone would not say enough, and may turn one range of the emoji's hues to
another (`recolour`): a blue dress made red, a red heart made green.
"""

import math

from PIL import Image, ImageFilter

from common import (WHITE, ArtError, blur, emoji_fitted, glossy_heart, glow, intersect,
                    mask_ellipse, mask_polygon, mask_rounded_rect, mix, over, paste_centered,
                    radial_mask, sparkle, subtract, union, vertical_gradient, with_mask)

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
    each trimmed and scaled on demand."""

    def __init__(self, codepoints, second=None, hues=None):
        self.codepoints, self.second_codepoints, self.hues = codepoints, second, hues

    def emoji(self, scale):
        e = emoji_fitted(self.codepoints, scale)
        return recolour(e, *self.hues) if self.hues else e

    def second(self, scale):
        return emoji_fitted(self.second_codepoints, scale)


def _bell_jar(card, art):
    """The emoji kept under a glass bell jar on a wooden stand: untouchable, all hers."""
    w, h = SIZE
    cx = w / 2
    left, right, top, foot = cx - 44, cx + 44, 20, 128
    _emoji_on(card, art.emoji(0.66), cx, 80)
    # The glass: a dome of faint white, brighter along its edge, with a long highlight.
    dome = union(mask_ellipse(SIZE, (left, top, right, top + 88)),
                 mask_rounded_rect(SIZE, (left, top + 44, right, foot), 1))
    inner = union(mask_ellipse(SIZE, (left + 3, top + 3, right - 3, top + 85)),
                  mask_rounded_rect(SIZE, (left + 3, top + 44, right - 3, foot), 1))
    over(card, with_mask(WHITE, dome, 0.16))
    over(card, with_mask((110, 60, 100), subtract(dome, inner), 0.8))
    over(card, with_mask(WHITE, subtract(dome, blur(inner, 1.2)), 0.75))
    strip = mask_rounded_rect(SIZE, (left + 10, top + 18, left + 19, foot - 14), 4)
    shine = intersect(blur(strip, 1.5), inner)
    over(card, with_mask(WHITE, shine, 0.7))
    knob = mask_ellipse(SIZE, (cx - 8, top - 12, cx + 8, top + 4))
    over(card, with_mask((110, 60, 100), knob, 0.8))
    ball = mask_ellipse(SIZE, (cx - 6, top - 10, cx + 6, top + 2))
    over(card, with_mask(mix(WHITE, (210, 190, 220), 0.4), ball))
    over(card, with_mask(WHITE, mask_ellipse(SIZE, (cx - 4, top - 8, cx, top - 4))))
    # The stand, in front of the glass's foot.
    stand = mask_rounded_rect(SIZE, (cx - 54, foot - 4, cx + 54, foot + 12), 5)
    wood = vertical_gradient(SIZE, [(0, (204, 138, 88)), ((foot - 4) / h, (204, 138, 88)),
                                    ((foot + 12) / h, (118, 66, 38)), (1, (118, 66, 38))])
    over(card, with_mask(wood, stand))
    lip = mask_rounded_rect(SIZE, (cx - 54, foot - 4, cx + 54, foot), 2)
    over(card, with_mask(WHITE, lip, 0.35))


def _petal(length, width, angle, colour, edge):
    """One loose petal, `length` long, turned by `angle` degrees, on its own small layer."""
    big = (int(length) + 8, int(length) + 8)
    mx, my = big[0] / 2, big[1] / 2
    box = (mx - width / 2, my - length / 2, mx + width / 2, my + length / 2)
    m = mask_ellipse(big, box)
    inner = mask_ellipse(big, (box[0] + 1.5, box[1] + 1.5, box[2] - 1.5, box[3] - 1.5))
    layer = with_mask(edge, m)
    over(layer, with_mask(colour, inner))
    return layer.rotate(angle, resample=Image.BICUBIC, expand=True)


def _plucked(card, art):
    """The flower with petals falling from it: he loves me, he loves me not."""
    e = art.emoji(0.7)
    # Petals already plucked: a wedge on the lower right is cut away, the heart of the flower kept.
    cx, cy, r = e.width / 2, e.height / 2, max(e.size)
    rim = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in range(10, 75, 5)]
    wedge = mask_polygon(e.size, [(cx, cy)] + rim)
    keep = e.width * 0.2
    wedge = subtract(wedge, mask_ellipse(e.size, (cx - keep, cy - keep, cx + keep, cy + keep)))
    e.putalpha(subtract(e.getchannel("A"), wedge))
    _emoji_on(card, e, 68, 64)
    colour = e.getpixel((e.width // 2, e.height // 8))[:3]
    edge = mix(colour, (200, 90, 20), 0.45)
    for x, y, angle in ((124, 92, -25), (108, 122, 40), (134, 134, -70)):
        paste_centered(card, _petal(28, 10, angle, colour, edge), x, y)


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
    _emoji_on(card, art.emoji(0.72), 80, 98)
    for x, angle in ((60, 24), (100, -24)):
        paste_centered(card, _fork(60, angle), x, 58)
    _heart(card, 80, 25, 28)


def _hearts_out(card, art):
    """The emoji sending a stream of small hearts up and away to the right."""
    _emoji_on(card, art.emoji(0.8), 70, 90)
    for cx, cy, w in ((116, 60, 20), (132, 34, 25), (143, 12, 15)):
        _heart(card, cx, cy, w)


def _front(card, art):
    """A scene: the emoji as the sky behind, the second emoji before it at the bottom."""
    _emoji_on(card, art.emoji(0.8), 80, 60)
    _emoji_on(card, art.second(0.52), 80, 116)


def _heart_swap(card, art):
    """The emoji's heart covered by the second emoji (a heart of another colour), the flames
    kept: a heart on fire made green. HEART_BOX is where the heart sits in the heart on fire,
    as fractions of the emoji's width and height."""
    e = art.emoji(1.0)
    x0, y0, x1, y1 = (v * d for v, d in zip(HEART_BOX, (e.width, e.height, e.width, e.height)))
    heart = emoji_fitted(art.second_codepoints, 1.0)
    heart = heart.resize((round(x1 - x0), round(y1 - y0)), Image.LANCZOS)
    # The flame tongues that lick over the front of the heart stay in front of the new one.
    h, s, _v = e.convert("RGB").convert("HSV").split()
    flame = intersect(h.point([255 if 20 <= i <= 45 else 0 for i in range(256)]),
                      s.point([255 if i > 120 else 0 for i in range(256)]))
    front = e.copy()
    front.putalpha(intersect(e.getchannel("A"), blur(flame, 0.6)))
    before = _red_pixels(e)
    over(e, heart, (round(x0), round(y0)))
    over(e, front)
    if _red_pixels(e) > before * 0.1:
        raise ArtError(f"cover heart_swap: the heart of {art.codepoints} is not inside HEART_BOX "
                       f"{HEART_BOX} (too much of its red is left); measure it again")
    _emoji_on(card, e, SIZE[0] / 2, SIZE[1] / 2)


def _red_pixels(img):
    """How many pixels of `img` are a saturated, opaque red."""
    h, s, v = img.convert("RGB").convert("HSV").split()
    m = intersect(h.point([255 if i <= 6 or i >= 248 else 0 for i in range(256)]),
                  s.point([255 if i > 150 else 0 for i in range(256)]))
    m = intersect(m, v.point([255 if i > 120 else 0 for i in range(256)]))
    m = intersect(m, img.getchannel("A").point([255 if i > 200 else 0 for i in range(256)]))
    return m.histogram()[255]


HEART_BOX = (0.05, 0.30, 0.86, 1.0)


def _sparkles(card, art):
    """The emoji with golden glints around it: dressed up for the evening."""
    _emoji_on(card, art.emoji(EMOJI_SCALE), 80, 82)
    for cx, cy, r in ((34, 40, 14), (128, 28, 10), (132, 114, 13), (30, 120, 9)):
        over(card, sparkle(SIZE, cx, cy, r, (255, 196, 64)))
        over(card, sparkle(SIZE, cx, cy, r * 0.55, WHITE))


def _rising(card, art):
    """The sun at the horizon with an arrow climbing from it: it is rising, it is morning."""
    _emoji_on(card, art.emoji(EMOJI_SCALE), 80, 80)
    cx, base, tip = 80, 82, 30
    shaft = mask_rounded_rect(SIZE, (cx - 6, tip + 14, cx + 6, base), 3)
    head = mask_polygon(SIZE, [(cx, tip), (cx + 17, tip + 19), (cx - 17, tip + 19)])
    arrow = union(shaft, head)
    over(card, glow(arrow, 3, (140, 60, 0), 0.5))
    over(card, with_mask((236, 110, 20), arrow.filter(ImageFilter.MaxFilter(5))))
    over(card, with_mask(WHITE, arrow))


# Drawings a card may put its emoji in, by the name pictures.toml gives.
COVERS = {"bell_jar": _bell_jar, "plucked": _plucked, "for_two": _for_two,
          "hearts_out": _hearts_out, "front": _front, "heart_swap": _heart_swap, "sparkles": _sparkles,
          "rising": _rising}
# The covers that draw a second emoji (the plan's `second`); no other takes one.
NEEDS_SECOND = {"front", "heart_swap"}


def make_card(test, picture, codepoints, cover=None, second=None, hues=None):
    top, bottom = pastel_for(test, picture)
    card = card_base(top, bottom)
    art = Art(codepoints, second, hues)
    if cover:
        COVERS[cover](card, art)
    else:
        _emoji_on(card, art.emoji(EMOJI_SCALE), SIZE[0] / 2, SIZE[1] / 2)
    return card
