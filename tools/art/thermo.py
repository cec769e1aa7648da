"""Thermometers spr_termo_1 .. spr_termo_4, 90 x 600.

The app places the picture centred on (73, 600), so picture x 45 is GUI x 73
and picture y = GUI y - 300. The liquid's top row is LEVELS[band]; the result
screen releases its hearts from exactly there (GUI y 786, 656, 537, 371).
"""

from PIL import Image, ImageFilter

from common import (WHITE, glossy_heart, mask_ellipse, mask_rounded_rect, mix, over,
                    subtract, union, vertical_gradient, with_mask, blur)

SIZE = (90, 600)
CX = 45
LEVELS = {1: 486, 2: 356, 3: 237, 4: 71}
# Liquid colour per band, getting hotter: pink, rose-crimson, crimson, red.
LIQUID = {1: (240, 110, 160), 2: (214, 46, 108), 3: (190, 16, 70), 4: (232, 24, 40)}

TUBE_TOP = 14          # top of the glass
TUBE_HALF = 16         # glass half width
CHANNEL_HALF = 8       # liquid channel half width
BULB_CY = 550
BULB_R = 37
BULB_LIQ_R = 28


def glass_mask():
    tube = mask_rounded_rect(SIZE, (CX - TUBE_HALF, TUBE_TOP, CX + TUBE_HALF, BULB_CY), TUBE_HALF)
    bulb = mask_ellipse(SIZE, (CX - BULB_R, BULB_CY - BULB_R, CX + BULB_R, BULB_CY + BULB_R))
    return union(tube, bulb)


def liquid_mask(level):
    # Flat top on a whole pixel row with small rounded corners, so the
    # centre column starts exactly at `level`.
    col = mask_rounded_rect(SIZE, (CX - CHANNEL_HALF, level, CX + CHANNEL_HALF, BULB_CY), 2.5)
    bulb = mask_ellipse(SIZE, (CX - BULB_LIQ_R, BULB_CY - BULB_LIQ_R, CX + BULB_LIQ_R, BULB_CY + BULB_LIQ_R))
    return union(col, bulb)


def ticks():
    """Tick marks on the left wall of the tube: every 26 px, longer every fourth."""
    m = Image.new("L", SIZE, 0)
    y, i = 500, 0
    while y > TUBE_TOP + 30:
        long_tick = i % 4 == 0
        x0 = CX - TUBE_HALF + (2 if long_tick else 6)
        x1 = CX - CHANNEL_HALF + (4 if long_tick else 2)
        m.paste(255, (x0, y, x1, y + 2))
        y -= 26
        i += 1
    return with_mask(WHITE, m, 0.75)


def make(band):
    level = LEVELS[band]
    liquid = LIQUID[band]
    img = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    g = glass_mask()
    # Glass: pale, semi-transparent, with a light rim and a shine on the left.
    glass = with_mask(vertical_gradient(SIZE, [(0, (255, 246, 250)), (1, (252, 222, 236))]), g, 0.55)
    over(img, glass)
    rim = subtract(g, g.filter(ImageFilter.MinFilter(5)))
    over(img, with_mask(WHITE, rim, 0.9))
    # Inside of the channel above the liquid, darker so the level reads.
    chan = mask_rounded_rect(SIZE, (CX - CHANNEL_HALF, TUBE_TOP + 8, CX + CHANNEL_HALF, BULB_CY), CHANNEL_HALF)
    over(img, with_mask((120, 70, 100), chan, 0.35))
    # The liquid, lighter at the top, with a highlight stripe on the left.
    lm = liquid_mask(level)
    grad = vertical_gradient(SIZE, [(0, mix(liquid, WHITE, 0.1)), (level / SIZE[1], liquid),
                                    (1, mix(liquid, (60, 0, 20), 0.35))])
    over(img, with_mask(grad, lm))
    shine = mask_rounded_rect(SIZE, (CX - CHANNEL_HALF + 2, level + 4, CX - CHANNEL_HALF + 5, BULB_CY - 20), 1.5)
    over(img, with_mask(WHITE, shine, 0.45))
    bulb_shine = mask_ellipse(SIZE, (CX - 18, BULB_CY - 20, CX - 4, BULB_CY - 8))
    over(img, with_mask(WHITE, blur(bulb_shine, 2.0), 0.6))
    over(img, ticks())
    # A small heart beside the tube points at the level.
    hw, hh = 22, 20
    hx = CX + TUBE_HALF + 1 + hw / 2
    heart, _ = glossy_heart(SIZE, hx, level + 1, hw, hh, mix(liquid, WHITE, 0.3), liquid, shine=0.7)
    over(img, heart)
    return img


def liquid_top(img):
    """Top row of the liquid in the centre column, or None; used by the self-check."""
    for y in range(img.height):
        r, g, b, a = img.getpixel((CX, y))
        if a > 200 and r > 150 and r - g > 90:
            return y
    return None


def make_all():
    return {f"spr_termo_{b}": make(b) for b in LEVELS}
