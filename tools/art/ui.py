"""Controls: test buttons, selection frame, check mark, round icons, exit
button, the two sibling-app promotions and the invisible touch areas."""

from PIL import Image

from common import (CRIMSON, WHITE, ArtError, blur, emoji_fitted, font, glossy_heart, glow,
                    intersect, mask_ellipse, mask_polygon, mask_polyline, mask_rounded_rect,
                    over, paste_centered, star_points, subtract, text_layer, union,
                    vertical_gradient, with_mask)

# ---------------------------------------------------------------- test buttons

MENU_SIZE = (520, 130)
# Emblem of each test and the tint of its circle: in love, passionate, sexy, jealous.
MENU_EMBLEMS = {
    1: ("1F498", ((255, 228, 238), (246, 160, 196))),   # heart with arrow
    2: ("1F525", ((255, 236, 214), (250, 170, 120))),   # flame
    3: ("1F48B", ((255, 222, 230), (236, 120, 150))),   # kiss mark (lips)
    4: ("1F494", ((226, 248, 230), (150, 214, 170))),   # broken heart, on jealous green
}


def spr_menu(test):
    """Wide pale plaque; the centre stays plain for the black label drawn over it."""
    code, (ctop, cbottom) = MENU_EMBLEMS[test]
    w, h = MENU_SIZE
    img = Image.new("RGBA", MENU_SIZE, (0, 0, 0, 0))
    outer = mask_rounded_rect(MENU_SIZE, (1, 1, w - 1, h - 1), 34)
    inner = mask_rounded_rect(MENU_SIZE, (4, 4, w - 4, h - 4), 31)
    body = vertical_gradient(MENU_SIZE, [(0, (255, 252, 253)), (0.55, (255, 240, 246)), (1, (252, 222, 234))])
    over(img, with_mask(body, outer))
    over(img, with_mask((226, 128, 166), subtract(outer, inner), 0.9))
    # Gloss on the upper half.
    gloss = mask_rounded_rect(MENU_SIZE, (10, 7, w - 10, h * 0.46), 26)
    over(img, with_mask(WHITE, blur(gloss, 3), 0.5))
    # Emblem circle at the left end (x 14 .. 102).
    cx, cy, r = 58, h / 2, 44
    disc = mask_ellipse(MENU_SIZE, (cx - r, cy - r, cx + r, cy + r))
    over(img, with_mask(vertical_gradient(MENU_SIZE, [(0.15, ctop), (0.85, cbottom)]), disc))
    ring = subtract(disc, mask_ellipse(MENU_SIZE, (cx - r + 2.5, cy - r + 2.5, cx + r - 2.5, cy + r - 2.5)))
    over(img, with_mask(WHITE, ring))
    e = emoji_fitted(code, 0.5)
    paste_centered(img, e, cx, cy)
    # A small chevron at the right end hints that the plaque is a button.
    chev = mask_polyline(MENU_SIZE, [(w - 44, cy - 13), (w - 32, cy), (w - 44, cy + 13)], 5)
    over(img, with_mask((214, 120, 158), chev, 0.9))
    return img


# ---------------------------------------------------------------- selection frame and check

def selec_img():
    """290 x 290 ring around the 267 x 267 card (160 at scale 1.67); centre transparent."""
    size = (290, 290)
    hole = 267
    o = (290 - hole) / 2          # 11.5
    t = 9                          # ring thickness
    r_in = 37                      # the card's radius 22 at scale 1.67
    inner = mask_rounded_rect(size, (o, o, o + hole, o + hole), r_in)
    outer = mask_rounded_rect(size, (o - t, o - t, o + hole + t, o + hole + t), r_in + t)
    ring = subtract(outer, inner)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    halo = subtract(blur(ring, 3.5), inner)
    over(img, with_mask((255, 160, 200), halo, 1.0))
    grad = vertical_gradient(size, [(0, (255, 218, 128)), (0.5, (255, 170, 170)), (1, (250, 110, 170))])
    over(img, with_mask(grad, ring))
    # A white core line along the middle of the ring.
    mid = t / 2
    core = subtract(mask_rounded_rect(size, (o - mid - 1.5, o - mid - 1.5, o + hole + mid + 1.5, o + hole + mid + 1.5), r_in + mid + 1.5),
                    mask_rounded_rect(size, (o - mid + 1.5, o - mid + 1.5, o + hole + mid - 1.5, o + hole + mid - 1.5), r_in + mid - 1.5))
    over(img, with_mask(WHITE, blur(core, 0.6), 0.95))
    # Twinkles on two corners of the ring.
    for (x, y, r) in ((o + 6, o + 6, 11), (o + hole - 6, o + hole - 6, 9)):
        m = mask_polygon(size, star_points(x, y, r, r * 0.2, tips=4))
        over(img, with_mask(WHITE, m))
    return img


def check():
    """110 x 110 badge: white disc, crimson border, bold crimson tick."""
    size = (110, 110)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    disc = mask_ellipse(size, (3, 3, 107, 107))
    over(img, glow(disc, 2.5, (60, 0, 30), 0.5))
    over(img, with_mask(vertical_gradient(size, [(0, WHITE), (1, (255, 226, 236))]), disc))
    ring = subtract(disc, mask_ellipse(size, (10, 10, 100, 100)))
    over(img, with_mask(vertical_gradient(size, [(0, (210, 40, 100)), (1, CRIMSON)]), ring))
    tick = mask_polyline(size, [(31, 57), (48, 74), (80, 38)], 13)
    over(img, with_mask((60, 0, 30), blur(tick, 2), 0.25), (1, 2))
    over(img, with_mask(vertical_gradient(size, [(0.3, (214, 36, 98)), (0.75, CRIMSON)]), tick))
    return img


# ---------------------------------------------------------------- round icons

def _round_icon():
    size = (72, 72)
    disc = mask_ellipse(size, (2, 2, 70, 70))
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    over(img, with_mask(WHITE, disc))
    inner = mask_ellipse(size, (5, 5, 67, 67))
    over(img, with_mask(vertical_gradient(size, [(0.1, (218, 52, 112)), (0.9, (128, 8, 56))]), inner))
    shine = intersect(mask_ellipse(size, (12, 7, 60, 34)), inner)
    over(img, with_mask(WHITE, blur(shine, 2), 0.28))
    return img, size


def boton_menu():
    """Options icon: three white dots on a crimson disc."""
    img, size = _round_icon()
    dots = union(*[mask_ellipse(size, (x - 5.5, 36 - 5.5, x + 5.5, 36 + 5.5)) for x in (21, 36, 51)])
    over(img, with_mask(WHITE, dots))
    return img


def btn_volver_salir():
    """Back/exit icon: a white arrow pointing left on a crimson disc."""
    img, size = _round_icon()
    arrow = union(mask_polyline(size, [(22, 36), (51, 36)], 7),
                  mask_polyline(size, [(35, 22), (21, 36), (35, 50)], 7))
    over(img, with_mask(WHITE, arrow))
    return img


def btn_no_app():
    """Exit button plaque, 280 x 96, crimson to plum with a white border; no text."""
    size = (280, 96)
    w, h = size
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    outer = mask_rounded_rect(size, (1, 1, w - 1, h - 1), 36)
    inner = mask_rounded_rect(size, (4.5, 4.5, w - 4.5, h - 4.5), 32.5)
    over(img, with_mask(WHITE, outer))
    over(img, with_mask(vertical_gradient(size, [(0, (214, 42, 104)), (0.55, CRIMSON), (1, (92, 16, 74))]), inner))
    gloss = intersect(mask_rounded_rect(size, (12, 8, w - 12, h * 0.48), 24), inner)
    over(img, with_mask(WHITE, blur(gloss, 2.5), 0.22))
    return img


# ---------------------------------------------------------------- sibling apps

PROMO_SIZE = (220, 250)
ICON_BOX = (20, 6, 200, 186)   # 180 x 180


def _promo_frame(top, bottom):
    img = Image.new("RGBA", PROMO_SIZE, (0, 0, 0, 0))
    sq = mask_rounded_rect(PROMO_SIZE, ICON_BOX, 40)
    over(img, glow(sq, 5, (255, 160, 200), 0.5))
    over(img, with_mask(vertical_gradient(PROMO_SIZE, [(0.03, top), (0.74, bottom)]), sq))
    rim = subtract(sq, mask_rounded_rect(PROMO_SIZE, tuple(v + d for v, d in zip(ICON_BOX, (3, 3, -3, -3))), 37))
    over(img, with_mask(WHITE, rim, 0.85))
    gloss = intersect(mask_ellipse(PROMO_SIZE, (0, -60, 220, 96)), sq)
    over(img, with_mask(WHITE, gloss, 0.12))
    return img, sq


def _promo_name(img, name):
    f = font(_fonts()["titulo"], 30)
    over(img, glow(text_layer(PROMO_SIZE, name, f, (110, 222), stroke=4, stroke_fill=(0, 0, 0)).getchannel("A"),
                   3, (30, 0, 20), 0.6))
    over(img, text_layer(PROMO_SIZE, name, f, (110, 222), fill=WHITE, stroke=2, stroke_fill=CRIMSON))


def link_app_promo1():
    """Cordialia, a love calculator: a heart holding a percent sign."""
    img, _ = _promo_frame((255, 150, 186), (176, 16, 78))
    cx, cy = 110, 100
    heart, hm = glossy_heart(PROMO_SIZE, cx, cy, 132, 118, WHITE, (255, 214, 228), plump=1.1, shine=0.6)
    over(img, glow(hm, 4, (90, 0, 40), 0.35), (0, 3))
    over(img, heart)
    # Percent sign: two rings and a slash, crimson.
    pc = union(
        mask_polyline(PROMO_SIZE, [(cx + 20, cy - 24), (cx - 20, cy + 22)], 9),
        subtract(mask_ellipse(PROMO_SIZE, (cx - 31, cy - 33, cx - 7, cy - 9)),
                 mask_ellipse(PROMO_SIZE, (cx - 24, cy - 26, cx - 14, cy - 16))),
        subtract(mask_ellipse(PROMO_SIZE, (cx + 7, cy + 7, cx + 31, cy + 31)),
                 mask_ellipse(PROMO_SIZE, (cx + 14, cy + 14, cx + 24, cy + 24))),
    )
    over(img, with_mask(CRIMSON, pc))
    _promo_name(img, "Cordialia")
    return img


def link_app_promo2():
    """Astramor, zodiac match: a crescent moon holding a heart, among stars."""
    img, _ = _promo_frame((104, 62, 170), (40, 14, 70))
    # Star dust.
    for (x, y, r) in ((52, 44, 7), (160, 40, 10), (174, 120, 6), (48, 138, 5), (140, 160, 7), (92, 30, 4)):
        over(img, with_mask((255, 236, 190), mask_polygon(PROMO_SIZE, star_points(x, y, r, r * 0.45))))
    # Crescent: a disc minus an offset disc.
    moon = subtract(mask_ellipse(PROMO_SIZE, (46, 50, 146, 150)), mask_ellipse(PROMO_SIZE, (76, 36, 170, 130)))
    over(img, glow(moon, 6, (255, 220, 150), 0.6))
    over(img, with_mask(vertical_gradient(PROMO_SIZE, [(0.2, (255, 244, 200)), (0.6, (250, 206, 120))]), moon))
    heart, hm = glossy_heart(PROMO_SIZE, 132, 118, 54, 48, (255, 120, 168), CRIMSON, shine=0.7)
    over(img, glow(hm, 4, (255, 120, 170), 0.6))
    over(img, heart)
    _promo_name(img, "Astramor")
    return img


# ---------------------------------------------------------------- invisible touch areas

TOUCH_AREAS = {
    "ventana_votame": (494, 364),
    "boton_sivota5": (270, 100),
    "boton_novota5": (270, 100),
    "menu_votar": (450, 110),
    "menu_mastests": (450, 110),
    "menu_compartir": (450, 110),
}


def touch_area(size):
    """Drawn at opacity 0: only the size counts. A faint pale rectangle."""
    return Image.new("RGBA", size, (255, 236, 244, 48))


# ---------------------------------------------------------------- fonts

_FONTS = {}


def set_fonts(paths):
    _FONTS.update(paths)


def _fonts():
    if not _FONTS:
        raise ArtError("fonts not set")
    return _FONTS


def make_all():
    out = {f"spr_menu{t}": spr_menu(t) for t in MENU_EMBLEMS}
    out.update({
        "selec_img": selec_img(),
        "check": check(),
        "boton_menu": boton_menu(),
        "btn_volver_salir": btn_volver_salir(),
        "btn_no_app": btn_no_app(),
        "link_app_promo1": link_app_promo1(),
        "link_app_promo2": link_app_promo2(),
    })
    out.update({name: touch_area(size) for name, size in TOUCH_AREAS.items()})
    return out

