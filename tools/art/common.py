"""Shared drawing helpers of the art generator.

Everything here is plain Pillow: shapes are drawn SS times larger and
reduced, so edges are smooth; layers are RGBA images of the final size that
are stacked with `over`. Nothing reads the clock or an unseeded random
source, so a run gives the same bytes every time.
"""

import io
import math
import os
import re
import struct
import subprocess
import zlib
from functools import lru_cache

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

import marks

# Supersampling factor for drawn shapes.
SS = 4

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
CRIMSON = (170, 13, 73)  # the app's theme colour
PLUM = (96, 24, 78)
WINE = (74, 10, 40)
ROSE = (236, 112, 156)
PALE_PINK = (255, 230, 239)

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
# Noto Color Emoji is a bitmap font with a single strike at this size;
# glyphs come out 136 x 128 pixels.
EMOJI_SIZE = 109


# Where each generated file goes under the assets folder: pictures by kind (the app finds a
# picture by its name in any folder, so this only sorts them for people).
SCREEN_PICTURES = ("fondo_room_", "corazon_portada", "letras_portada", "corazon_arriba")
QUIZ_PICTURES = ("check", "selec_img", "spr_termo_")
DECOR_PICTURES = ("minicorazon",)
SOUND_FOLDER = "sound"


def picture_folder(name):
    """The folder under the assets folder that holds picture `name` (no extension)."""
    m = re.match(r"spr_test(\d)_img\d+$", name)
    if m:
        return os.path.join("pictures", "quiz", "test" + m.group(1))
    if name.startswith(SCREEN_PICTURES):
        return os.path.join("pictures", "screens")
    if name.startswith(QUIZ_PICTURES):
        return os.path.join("pictures", "quiz")
    if name.startswith(DECOR_PICTURES):
        return os.path.join("pictures", "decor")
    return os.path.join("pictures", "buttons")


def picture_path(assets, name):
    """The file of picture `name` under the assets folder `assets`."""
    return os.path.join(assets, picture_folder(name), name + ".png")


def sound_path(assets, name):
    return os.path.join(assets, SOUND_FOLDER, name + ".ogg")


class ArtError(Exception):
    """A fault in the generator's inputs; the message names what and where."""


# ---------------------------------------------------------------- colours

def mix(a, b, t):
    """Colour between a (t = 0) and b (t = 1); keeps the length of a."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def rgba(c, alpha=255):
    return (c[0], c[1], c[2], alpha if len(c) == 3 else c[3])


# ---------------------------------------------------------------- fills

def vertical_gradient(size, stops):
    """RGBA image whose colour runs through `stops` [(t, colour), ...] from top to bottom."""
    w, h = size
    stops = [(t, rgba(c)) for t, c in stops]
    col = Image.new("RGBA", (1, h))
    px = col.load()
    for y in range(h):
        t = y / (h - 1) if h > 1 else 0.0
        for i in range(len(stops) - 1):
            t0, c0 = stops[i]
            t1, c1 = stops[i + 1]
            if t <= t1 or i == len(stops) - 2:
                u = 0.0 if t1 == t0 else min(1.0, max(0.0, (t - t0) / (t1 - t0)))
                px[0, y] = mix(c0, c1, u)
                break
    return col.resize((w, h), Image.NEAREST)


def radial_mask(size, center, radius, inner=255, outer=0, power=1.0):
    """L image falling from `inner` at `center` to `outer` at `radius` and beyond."""
    w, h = size
    d = int(math.ceil(radius * 2))
    lut = []
    for v in range(256):
        t = min(1.0, v / 181.0)  # Pillow's radial gradient is 181 at distance 128 from its centre
        t = t ** power
        lut.append(int(round(inner + (outer - inner) * t)))
    g = Image.radial_gradient("L").point(lut)  # 256 x 256, centre 128
    g = g.resize((d, d), Image.BICUBIC)
    out = Image.new("L", size, outer)
    out.paste(g, (int(round(center[0] - d / 2)), int(round(center[1] - d / 2))))
    return out


def solid(size, colour):
    return Image.new("RGBA", size, rgba(colour))


def with_mask(fill, mask, opacity=1.0):
    """`fill` (an RGBA image or a colour) cut to `mask` (L), times `opacity`."""
    if not isinstance(fill, Image.Image):
        fill = solid(mask.size, fill)
    out = fill.copy()
    a = ImageChops.multiply(fill.getchannel("A"), mask)
    if opacity != 1.0:
        a = scale_mask(a, opacity)
    out.putalpha(a)
    return out


def scale_mask(mask, k):
    return mask.point([min(255, int(round(v * k))) for v in range(256)])


def over(base, layer, pos=(0, 0)):
    """Composite `layer` over `base` in place (RGBA) at `pos`."""
    base.alpha_composite(layer, dest=(int(pos[0]), int(pos[1])))
    return base


def blur(img, radius):
    return img.filter(ImageFilter.GaussianBlur(radius))


def glow(mask, radius, colour, opacity=1.0):
    """A soft coloured halo from a shape's mask."""
    return with_mask(colour, blur(mask, radius), opacity)


def shrink(big, size):
    """Reduce a supersampled drawing to its final size."""
    return big.resize(size, Image.LANCZOS)


# ---------------------------------------------------------------- shapes (masks)

def _canvas(size):
    return Image.new("L", (size[0] * SS, size[1] * SS), 0)


def _s(seq):
    return [v * SS for v in seq]


def mask_rounded_rect(size, box, radius):
    big = _canvas(size)
    ImageDraw.Draw(big).rounded_rectangle(_s(box), radius=radius * SS, fill=255)
    return shrink(big, size)


def mask_ellipse(size, box):
    big = _canvas(size)
    ImageDraw.Draw(big).ellipse(_s(box), fill=255)
    return shrink(big, size)


def mask_polygon(size, points):
    big = _canvas(size)
    ImageDraw.Draw(big).polygon([(x * SS, y * SS) for x, y in points], fill=255)
    return shrink(big, size)


def mask_polyline(size, points, width, closed=False):
    """A stroke of `width` along `points` with round joins and caps."""
    big = _canvas(size)
    d = ImageDraw.Draw(big)
    pts = [(x * SS, y * SS) for x, y in points]
    if closed:
        pts = pts + [pts[0], pts[1]]
    d.line(pts, fill=255, width=int(round(width * SS)), joint="curve")
    r = width * SS / 2
    if not closed:
        for x, y in (pts[0], pts[-1]):
            d.ellipse((x - r, y - r, x + r, y + r), fill=255)
    return shrink(big, size)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def subtract(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def heart_points(cx, cy, w, h, n=480, plump=1.0):
    """Outline of a heart whose bounding box is w x h centred on (cx, cy).

    The classic parametric heart; `plump` above 1 rounds the lobes out a
    little by pushing points away from the centre line.
    """
    raw = []
    for i in range(n):
        t = 2 * math.pi * i / n
        x = 16 * math.sin(t) ** 3
        y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
        if plump != 1.0:
            x = math.copysign(abs(x / 16) ** (1 / plump) * 16, x)
        raw.append((x, y))
    xs = [p[0] for p in raw]
    ys = [p[1] for p in raw]
    x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
    return [
        (cx - w / 2 + (x - x0) / (x1 - x0) * w, cy - h / 2 + (y - y0) / (y1 - y0) * h)
        for x, y in raw
    ]


def mask_heart(size, cx, cy, w, h, plump=1.0):
    return mask_polygon(size, heart_points(cx, cy, w, h, plump=plump))


def star_points(cx, cy, r_out, r_in, tips=5, rot=-90.0):
    pts = []
    for i in range(tips * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / tips)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def sparkle(size, cx, cy, r, colour=WHITE, opacity=1.0):
    """A four-pointed twinkle with a soft halo."""
    m = mask_polygon(size, star_points(cx, cy, r, r * 0.18, tips=4, rot=-90.0))
    halo = glow(m, max(1.0, r * 0.35), colour, 0.8 * opacity)
    return over(halo, with_mask(colour, m, opacity))


def glossy_heart(size, cx, cy, w, h, top, bottom, plump=1.0, shine=0.75):
    """A heart filled with a top-to-bottom gradient, a darker rim and a soft highlight."""
    m = mask_heart(size, cx, cy, w, h, plump)
    y0 = int(cy - h / 2)
    grad = Image.new("RGBA", size, rgba(bottom))
    grad.paste(vertical_gradient((size[0], int(h) + 2), [(0, top), (1, bottom)]), (0, max(0, y0)))
    layer = with_mask(grad, m)
    # Rim: the shape's edge darkened a little, inside only.
    inner = blur(m, max(1.0, w * 0.04))
    rim = subtract(m, inner)
    over(layer, with_mask(mix(bottom, BLACK, 0.35), rim, 0.55))
    # Highlight on the left lobe and a smaller one on the right.
    hl = mask_ellipse(size, (cx - w * 0.36, cy - h * 0.40, cx - w * 0.10, cy - h * 0.16))
    hl = intersect(blur(hl, max(1.0, w * 0.035)), m)
    over(layer, with_mask(WHITE, hl, shine))
    dot = mask_ellipse(size, (cx + w * 0.17, cy - h * 0.33, cx + w * 0.25, cy - h * 0.25))
    over(layer, with_mask(WHITE, intersect(blur(dot, max(0.6, w * 0.012)), m), shine * 0.8))
    return layer, m


# ---------------------------------------------------------------- fonts and emoji

@lru_cache(maxsize=None)
def font(path, size):
    try:
        return ImageFont.truetype(path, size)
    except OSError as e:
        raise ArtError(f"cannot open font {path}: {e}") from None


def emoji_text(codepoints):
    """'1F468-200D-2764-FE0F' -> the character sequence."""
    try:
        return "".join(chr(int(part, 16)) for part in codepoints.split("-"))
    except ValueError:
        raise ArtError(f"bad emoji codepoint sequence {codepoints!r}") from None


@lru_cache(maxsize=None)
def emoji(codepoints):
    """The emoji as an RGBA image at the font's native bitmap size (136 x 128).

    Raises ArtError when the font has no single glyph for the sequence.
    """
    f = font(EMOJI_FONT, EMOJI_SIZE)
    text = emoji_text(codepoints)
    adv = f.getlength(text)
    l, t, r, b = f.getbbox(text)
    if r - l <= 0 or b - t <= 0 or adv > 140:
        raise ArtError(f"the emoji font has no single glyph for {codepoints}")
    im = Image.new("RGBA", (r, b), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((0, 0), text, font=f, embedded_color=True)
    if im.getbbox() is None:
        raise ArtError(f"the emoji font draws nothing for {codepoints}")
    # Pillow blends colour glyphs into the (transparent black) canvas, which
    # leaves premultiplied colour; read the bytes back as such. The glyph's edge dust and
    # specks go before anything scales them into visible dots.
    return marks.clean(Image.frombytes("RGBa", im.size, im.tobytes()).convert("RGBA"))


def emoji_fitted(codepoints, scale):
    """The emoji scaled by `scale` (LANCZOS), trimmed to its visible pixels."""
    e = emoji(codepoints)
    e = e.crop(e.getbbox())
    if scale != 1.0:
        e = e.resize((max(1, round(e.width * scale)), max(1, round(e.height * scale))), Image.LANCZOS)
    return e


def paste_centered(base, layer, cx, cy):
    return over(base, layer, (round(cx - layer.width / 2), round(cy - layer.height / 2)))


def text_layer(size, text, fnt, pos, fill=WHITE, stroke=0, stroke_fill=CRIMSON, anchor="mm"):
    """Text drawn on a transparent layer, optionally ringed by `stroke` pixels."""
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    ImageDraw.Draw(layer).text(pos, text, font=fnt, fill=rgba(fill), anchor=anchor,
                               stroke_width=stroke, stroke_fill=rgba(stroke_fill))
    return layer


# ---------------------------------------------------------------- output

# pngquant maps every pixel to its nearest palette colour (--nofs): error diffusion scatters
# dots of the picture's colours over smooth backgrounds, which show on a phone. One thread,
# so its choices cannot depend on timing.
PNGQUANT = ["pngquant", "--nofs", "--speed", "3", "--strip"]


def quantised(img, colors=256):
    """The PNG bytes of `img` as a palette image with alpha, at most `colors` colours."""
    raw = io.BytesIO()
    img.convert("RGBA").save(raw, format="PNG", compress_level=1)
    try:
        done = subprocess.run(PNGQUANT + [str(colors), "-"], input=raw.getvalue(), capture_output=True, check=True,
                              env=dict(os.environ, OMP_NUM_THREADS="1"))
    except FileNotFoundError:
        raise ArtError("pngquant is missing (apt-get install -y pngquant)") from None
    except subprocess.CalledProcessError as e:
        raise ArtError(f"pngquant failed: {e.stderr.decode(errors='replace').strip()}") from None
    return done.stdout


def quick_png(img):
    """The PNG bytes of an opaque `img` as plain RGB rows (no row filters) deflated at level 9.
    The first frame's picture waits for its decoding: unfiltered three-channel rows inflate in
    about 40 % of the time the adaptively filtered RGBA file takes, at the same size."""
    rgba = img.convert("RGBA")
    if rgba.getextrema()[3] != (255, 255):
        raise ArtError("quick_png: the picture is not opaque")
    w, h = rgba.size
    rgb = rgba.convert("RGB").tobytes()
    rows = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def save_png(img, path, quantize=False, colors=256, quick=False):
    """Write an optimised PNG without metadata; optionally as a palette image (alpha kept), or
    (`quick`, an opaque picture) in the form that decodes fastest (quick_png)."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if quick:
        with open(path, "wb") as fh:
            fh.write(quick_png(img))
        return path
    if quantize:
        with open(path, "wb") as fh:
            fh.write(quantised(img, colors))
        return path
    img.info.clear()
    img.save(path, format="PNG", optimize=True)
    return path
