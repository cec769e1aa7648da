"""Splash lettering: letras_portada1 ("Vellaro") and, under it, letras_portada2, a wordless
ornament (the splash is the same in every language, so it carries no words but the name).

Both are seen over a near-black background: the name a white face with a crimson outline,
a dark soft shadow and a faint rose glow; the ornament a glossy heart between two small
ones, on a hairline that fades out to either side.
"""

from PIL import Image, ImageDraw

from common import (CRIMSON, WHITE, font, glossy_heart, glow, intersect, mask_heart,
                    mask_polyline, over, radial_mask, subtract, vertical_gradient, with_mask)

NAME = "Vellaro"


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


def letras_portada2():
    size = (360, 60)
    cx, cy = size[0] / 2, size[1] / 2
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    # The hairline, brightest near the hearts and gone by the ends.
    line = mask_polyline(size, [(16, cy), (size[0] - 16, cy)], 2.6)
    fade = radial_mask(size, (cx, cy), 170, 255, 0, power=1.2)
    line = intersect(line, fade)
    line = subtract(line, mask_heart(size, cx, cy, 50, 46))
    over(img, glow(line, 2.0, (0, 0, 0), 0.8), (1, 2))
    over(img, with_mask((255, 196, 220), line))
    for x, w in ((cx - 48, 18), (cx + 48, 18)):
        over(img, glow(mask_heart(size, x, cy, w, w * 0.9), 2.0, (0, 0, 0), 0.8), (1, 2))
        over(img, with_mask(CRIMSON, mask_heart(size, x, cy, w, w * 0.9)))
        over(img, with_mask((255, 120, 170), mask_heart(size, x, cy, w - 5, (w - 5) * 0.9)))
    heart, m = glossy_heart(size, cx, cy, 40, 36, (255, 132, 176), (196, 22, 86))
    over(img, glow(m, 6, (255, 70, 140), 0.55))
    over(img, glow(m, 2.0, (0, 0, 0), 0.8), (1, 2))
    over(img, with_mask(CRIMSON, mask_heart(size, cx, cy, 44, 40)))
    over(img, heart)
    return img


def make_all(fonts):
    return {
        "letras_portada1": letras_portada1(fonts["chuli"]),
        "letras_portada2": letras_portada2(),
    }
