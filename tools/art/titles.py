"""Splash lettering: letras_portada1 ("Vellaro") and letras_portada2 ("love tests").

Both are seen over a near-black background: white faces with a crimson
outline, a dark soft shadow and, for the name, a faint rose glow.
"""

from PIL import Image, ImageDraw

from common import CRIMSON, WHITE, font, glow, mask_heart, over, vertical_gradient, with_mask

NAME = "Vellaro"
TAGLINE = "love tests"


def _fit(path, text, max_w, max_h, start):
    """Largest font size (from `start` down) whose ink fits max_w x max_h."""
    size = start
    while size > 8:
        f = font(path, size)
        l, t, r, b = f.getbbox(text)
        if r - l <= max_w and b - t <= max_h:
            return f
        size -= 1
    return font(path, size)


def _lettering(size, text, f, stroke, face_bottom, shadow_off, shadow_blur, halo=None):
    """Text centred on its ink box: shadow, optional halo, crimson ring, gradient face."""
    l, t, r, b = f.getbbox(text, anchor="ls")
    pos = (size[0] / 2 - (l + r) / 2, size[1] / 2 - (t + b) / 2)
    ring = Image.new("L", size, 0)
    ImageDraw.Draw(ring).text(pos, text, font=f, anchor="ls", fill=255,
                              stroke_width=stroke, stroke_fill=255)
    face = Image.new("L", size, 0)
    ImageDraw.Draw(face).text(pos, text, font=f, anchor="ls", fill=255)
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    if halo:
        over(img, glow(ring, shadow_blur * 3, halo, 0.35))
    over(img, glow(ring, shadow_blur, (0, 0, 0), 0.8), shadow_off)
    over(img, with_mask(CRIMSON, ring))
    over(img, with_mask(vertical_gradient(size, [(0.2, WHITE), (0.85, face_bottom)]), face))
    return img


def letras_portada1(script_font):
    size = (460, 150)
    f = _fit(script_font, NAME, 400, 104, 140)
    return _lettering(size, NAME, f, 6, (255, 214, 230), (4, 5), 3.5, halo=(255, 70, 140))


def letras_portada2(title_font):
    size = (360, 60)
    f = _fit(title_font, TAGLINE, 250, 40, 44)
    img = _lettering(size, TAGLINE, f, 2, (255, 232, 240), (2, 3), 2.0)
    # Two small hearts frame the tagline: a crimson one with a rose centre.
    for cx in (30, 330):
        over(img, with_mask(CRIMSON, mask_heart(size, cx, 31, 22, 20)))
        over(img, with_mask((255, 120, 170), mask_heart(size, cx, 31, 17, 15)))
    return img


def make_all(fonts):
    return {
        "letras_portada1": letras_portada1(fonts["chuli"]),
        "letras_portada2": letras_portada2(fonts["titulo"]),
    }
