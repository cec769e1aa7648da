"""Option cards spr_test{T}_img{N}: 160 x 160 rounded pastel cards with one emoji.

The round screen shows them at scale 1.67, so the emoji is taken from the
font's native bitmap (136 x 128) and only reduced to 7/8 of it. A card may
also put the emoji inside a drawing of our own (COVERS), where the emoji
alone would not say enough.
"""

import math

from PIL import Image

from common import (WHITE, blur, emoji_fitted, glow, intersect, mask_ellipse, mask_polygon,
                    mask_rounded_rect, mix, over, paste_centered, radial_mask, subtract, union,
                    vertical_gradient, with_mask)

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


def _bell_jar(card, codepoints):
    """The emoji kept under a glass bell jar on a wooden stand: untouchable, all hers."""
    w, h = SIZE
    cx = w / 2
    left, right, top, foot = cx - 44, cx + 44, 20, 128
    _emoji_on(card, emoji_fitted(codepoints, 0.66), cx, 80)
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


def _plucked(card, codepoints):
    """The flower with petals falling from it: he loves me, he loves me not."""
    e = emoji_fitted(codepoints, 0.7)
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


# Drawings a card may put its emoji in, by the name pictures.toml gives.
COVERS = {"bell_jar": _bell_jar, "plucked": _plucked}


def make_card(test, picture, codepoints, cover=None):
    top, bottom = pastel_for(test, picture)
    card = card_base(top, bottom)
    if cover:
        COVERS[cover](card, codepoints)
    else:
        _emoji_on(card, emoji_fitted(codepoints, EMOJI_SCALE), SIZE[0] / 2, SIZE[1] / 2)
    return card
