"""Splash lettering: letras_portada1 ("Vellaro") and letras_portada2 ("love tests").

Both are seen over a near-black background, so they are white with a crimson
outline and a dark soft shadow.
"""

from PIL import Image

from common import (CRIMSON, WHITE, font, glow, mask_heart, over, text_layer,
                    vertical_gradient, with_mask)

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


def _lettering(size, text, f, centre, stroke, fill_top, fill_bottom, shadow_off, shadow_blur, glow_colour):
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    ring = text_layer(size, text, f, centre, fill=CRIMSON, stroke=stroke, stroke_fill=CRIMSON)
    a = ring.getchannel("A")
    over(img, glow(a, shadow_blur, (0, 0, 0), 0.75), shadow_off)
    if glow_colour:
        over(img, glow(a, shadow_blur * 2.2, glow_colour, 0.45))
    over(img, ring)
    face = text_layer(size, text, f, centre)
    fill = vertical_gradient(size, [(0.25, fill_top), (0.8, fill_bottom)])
    over(img, with_mask(fill, face.getchannel("A")))
    return img


def letras_portada1(script_font):
    size = (460, 150)
    f = _fit(script_font, NAME, 400, 104, 140)
    l, t, r, b = f.getbbox(NAME, anchor="ls")
    # Centre the ink box, not the font's line box (the script has long ascenders).
    x = size[0] / 2 - (l + r) / 2
    y = size[1] / 2 - (t + b) / 2 - 3
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    ring = Image.new("RGBA", size, (0, 0, 0, 0))
    from PIL import ImageDraw
    ImageDraw.Draw(ring).text((x, y), NAME, font=f, anchor="ls", fill=CRIMSON + (255,),
                              stroke_width=6, stroke_fill=CRIMSON + (255,))
    a = ring.getchannel("A")
    over(img, glow(a, 10, (255, 70, 140), 0.35))
    over(img, glow(a, 3.5, (0, 0, 0), 0.8), (4, 5))
    over(img, ring)
    face = Image.new("L", size, 0)
    ImageDraw.Draw(face).text((x, y), NAME, font=f, anchor="ls", fill=255)
    fill = vertical_gradient(size, [(0.2, WHITE), (0.85, (255, 214, 230))])
    over(img, with_mask(fill, face))
    return img


def letras_portada2(title_font):
    size = (360, 60)
    f = _fit(title_font, TAGLINE, 250, 40, 44)
    img = _lettering(size, TAGLINE, f, (180, 30), 2, WHITE, (255, 232, 240), (2, 3), 2.0, None)
    # Two small hearts frame the tagline.
    for cx in (30, 330):
        m = mask_heart(size, cx, 31, 22, 20)
        over(img, with_mask(CRIMSON, m.point(lambda v: v)), (0, 0))
        over(img, with_mask((255, 120, 170), mask_heart(size, cx, 31, 17, 15)))
    return img


def make_all(fonts):
    return {
        "letras_portada1": letras_portada1(fonts["chuli"]),
        "letras_portada2": letras_portada2(fonts["titulo"]),
    }
