"""Screen backgrounds fondo_room_*, 600 x 1080, opaque.

Dark wine/plum gradients with blurred bokeh discs and faint hearts: dark
enough everywhere for white text with a crimson outline. Each screen has its
own palette, light pools and seed. Everything is smooth (no noise) so the
PNGs stay small.
"""

import random

from PIL import Image, ImageDraw

from common import blur, heart_points, over, radial_mask, vertical_gradient, with_mask

SIZE = (600, 1080)

# name: gradient stops, light pools [(x, y, radius, colour, strength)],
#       bokeh (count, colours, max alpha), hearts (count, colour, max alpha), seed
SCREENS = {
    # Splash: near black, with a faint deep plum glow behind the emblem.
    "fondo_room_portada": dict(
        stops=[(0, (6, 2, 6)), (1, (4, 1, 4))],
        pools=[(300, 470, 430, (46, 10, 42), 1.0), (300, 700, 300, (26, 6, 26), 0.8)],
        bokeh=(10, [(70, 20, 60)], 60), hearts=(0, None, 0), seed=11),
    "fondo_room_menu": dict(
        stops=[(0, (40, 6, 28)), (0.5, (66, 12, 46)), (1, (30, 6, 34))],
        pools=[(300, 330, 380, (112, 24, 70), 0.75), (120, 900, 320, (88, 20, 76), 0.6)],
        bokeh=(26, [(236, 120, 160), (255, 170, 200), (190, 90, 170)], 44),
        hearts=(9, (255, 150, 190), 30), seed=21),
    "fondo_room_menu_tests": dict(
        stops=[(0, (36, 8, 40)), (0.55, (54, 14, 58)), (1, (28, 8, 40))],
        pools=[(480, 220, 360, (98, 26, 96), 0.7), (100, 760, 360, (86, 18, 66), 0.65)],
        bokeh=(22, [(210, 120, 200), (240, 140, 180), (160, 110, 210)], 40),
        hearts=(7, (240, 150, 210), 26), seed=31),
    "fondo_room_instrucciones": dict(
        stops=[(0, (46, 8, 28)), (0.5, (70, 14, 40)), (1, (44, 8, 34))],
        pools=[(300, 560, 420, (112, 22, 60), 0.7), (520, 960, 300, (100, 24, 80), 0.6)],
        bokeh=(28, [(250, 130, 160), (255, 180, 190), (220, 100, 150)], 42),
        hearts=(10, (255, 140, 170), 28), seed=41),
    # Round screen: calmer in the middle, where the pastel cards sit.
    "fondo_room_test": dict(
        stops=[(0, (40, 8, 34)), (0.5, (52, 12, 48)), (1, (34, 8, 36))],
        pools=[(300, 600, 460, (84, 20, 74), 0.7)],
        bokeh=(18, [(230, 130, 190), (200, 120, 210)], 34),
        hearts=(6, (240, 150, 200), 22), seed=51),
    # Result screen: a warm glow on the left, behind the thermometer.
    "fondo_room_resultado": dict(
        stops=[(0, (50, 6, 26)), (0.5, (62, 10, 36)), (1, (36, 6, 30))],
        pools=[(60, 600, 360, (120, 20, 56), 0.75), (470, 360, 360, (90, 20, 76), 0.55)],
        bokeh=(24, [(255, 130, 150), (255, 170, 190), (210, 100, 160)], 40),
        hearts=(8, (255, 140, 170), 28), seed=61),
}


def _pools(img, pools):
    for x, y, r, colour, strength in pools:
        over(img, with_mask(colour, radial_mask(SIZE, (x, y), r, int(255 * strength), 0, power=0.9)))


def _bokeh(img, rnd, count, colours, max_alpha):
    """Blurred discs in two depths: large very soft ones, then smaller sharper ones."""
    for layer_i, (rmin, rmax, soft) in enumerate(((26, 70, 14), (8, 26, 4))):
        n = count // 2 if layer_i == 0 else count - count // 2
        col = Image.new("RGBA", SIZE, (0, 0, 0, 0))
        for _ in range(n):
            r = rnd.uniform(rmin, rmax)
            x = rnd.uniform(-20, SIZE[0] + 20)
            y = rnd.uniform(-20, SIZE[1] + 20)
            a = int(max_alpha * rnd.uniform(0.35, 1.0))
            c = colours[rnd.randrange(len(colours))]
            disc = Image.new("L", SIZE, 0)
            d = ImageDraw.Draw(disc)
            d.ellipse((x - r, y - r, x + r, y + r), fill=a)
            # A slightly brighter rim, as out-of-focus highlights have.
            d.ellipse((x - r, y - r, x + r, y + r), outline=min(255, int(a * 1.35)), width=max(1, int(r * 0.12)))
            solid = Image.new("RGBA", SIZE, c + (0,))
            solid.putalpha(disc)
            col.alpha_composite(solid)
        col = blur(col, soft)
        over(img, col)


def _hearts(img, rnd, count, colour, max_alpha):
    layer = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    for _ in range(count):
        w = rnd.uniform(30, 90)
        x = rnd.uniform(30, SIZE[0] - 30)
        y = rnd.uniform(40, SIZE[1] - 40)
        a = int(max_alpha * rnd.uniform(0.4, 1.0))
        m = Image.new("L", SIZE, 0)
        ImageDraw.Draw(m).polygon(heart_points(x, y, w, w * 0.9, n=120), fill=a)
        h = Image.new("RGBA", SIZE, colour + (0,))
        h.putalpha(m)
        layer.alpha_composite(h)
    over(img, blur(layer, 2.5))


def _vignette(img, strength=0.55):
    dark = radial_mask(SIZE, (300, 540), 760, 0, int(255 * strength), power=2.2)
    over(img, with_mask((6, 0, 6), dark))


def make(name):
    p = SCREENS[name]
    rnd = random.Random(p["seed"])
    img = vertical_gradient(SIZE, p["stops"])
    _pools(img, p["pools"])
    _bokeh(img, rnd, *p["bokeh"])
    if p["hearts"][0]:
        _hearts(img, rnd, *p["hearts"])
    _vignette(img, 0.35 if name == "fondo_room_portada" else 0.5)
    # Smooth the whole picture a touch: no hard edges anywhere.
    return blur(img, 1.0)


def make_all():
    return {name: make(name) for name in SCREENS}

