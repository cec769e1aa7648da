"""Stray marks on option cards: what the generator removes and what its self-check refuses.

Two kinds of fault, both found with connected components (8-neighbour) in plain Pillow:
- specks in an emoji layer: small groups of pixels lying apart from the emoji's body, which
  scaling smears into faint dots; `clean` removes them (and the near-transparent dust at the
  glyph's edges) before any card uses the emoji, and `specks` finds any that are left;
- anything in a card's border band, the strip just inside the white border where a card
  shows nothing but its own background: `band_faults` compares a card with its bare
  background and names each thing found there, a mark on its own or drawing that reaches
  the band from the picture.
"""

from PIL import Image, ImageChops, ImageDraw

# Alpha at or below this is glyph-edge dust: nobody sees it, but scaling can turn it into a dot.
ALPHA_FLOOR = 8
# A group of at most this many pixels (at the emoji's native size) apart from the rest is a
# speck; the smallest real detail of the font's pictures in use (a star in a night sky) has 21.
SPECK_AREA = 12
# The border band, in pixels from the card's outer edge: from just inside the white border
# to where the picture may start.
BAND = (4, 21)
# A pixel differs from the background when one channel is off by more than this: a written
# card's palette and the faint tail of a picture's shadow stay within 11; the dots error
# diffusion scattered, barely visible on a phone, were 24 to 31 off.
MARK_LEVEL = 14


def _components(mask, starts=None, stop=None):
    """Connected groups of the non-zero pixels of the L image `mask`, each a list of (x, y).

    With `starts`, only the groups holding one of those pixels; with `stop` (a function of
    (x, y)), a group's search ends at the first pixel for which it is true, and that pixel is
    the group's last entry."""
    w, h = mask.size
    px = mask.load()
    seen = bytearray(w * h)
    out = []
    for x0, y0 in starts if starts is not None else ((x, y) for y in range(h) for x in range(w)):
        if not px[x0, y0] or seen[y0 * w + x0]:
            continue
        seen[y0 * w + x0] = 1
        stack, group = [(x0, y0)], []
        while stack:
            x, y = stack.pop()
            group.append((x, y))
            if stop and stop(x, y):
                break
            for nx in (x - 1, x, x + 1):
                for ny in (y - 1, y, y + 1):
                    if 0 <= nx < w and 0 <= ny < h and px[nx, ny] and not seen[ny * w + nx]:
                        seen[ny * w + nx] = 1
                        stack.append((nx, ny))
        out.append(group)
    return out


def specks(layer):
    """The specks of an RGBA layer: [(x, y, area)] of every group of visible pixels of at most
    SPECK_AREA pixels, apart from the layer's largest group."""
    visible = layer.getchannel("A").point([0 if v <= ALPHA_FLOOR else 255 for v in range(256)])
    groups = sorted(_components(visible), key=len, reverse=True)
    return [(min(x for x, _ in g), min(y for _, y in g), len(g)) for g in groups[1:]
            if len(g) <= SPECK_AREA]


def clean(layer):
    """The layer without its edge dust (alpha at or below ALPHA_FLOOR) and without specks."""
    alpha = layer.getchannel("A").point([0 if v <= ALPHA_FLOOR else v for v in range(256)])
    groups = sorted(_components(alpha), key=len, reverse=True)
    px = alpha.load()
    for g in groups[1:]:
        if len(g) <= SPECK_AREA:
            for p in g:
                px[p] = 0
    out = layer.copy()
    out.putalpha(alpha)
    return out


def band_mask(size, radius):
    """L mask (255 inside) of the border band of a rounded card of `size` and corner `radius`."""
    w, h = size
    a, b = BAND
    band = Image.new("L", size, 0)
    d = ImageDraw.Draw(band)
    d.rounded_rectangle((a, a, w - 1 - a, h - 1 - a), radius=radius - a, fill=255)
    d.rounded_rectangle((b, b, w - 1 - b, h - 1 - b), radius=max(1, radius - b), fill=0)
    return band


def difference(card, background):
    """L image: 255 where the RGBA `card` differs from `background` by more than MARK_LEVEL."""
    d = ImageChops.difference(card.convert("RGB"), background.convert("RGB"))
    r, g, b = d.split()
    most = ImageChops.lighter(ImageChops.lighter(r, g), b)
    return most.point([255 if v > MARK_LEVEL else 0 for v in range(256)])


def band_faults(card, background, radius):
    """What sits in the border band of `card` (RGBA) that its bare `background` does not have:
    [(kind, x, y, area)], kind "mark" for a group that lies wholly in the band and the border
    outside it, "drawing" for one that reaches in from the picture (x, y its first pixel found
    in the band)."""
    diff = difference(card, background)
    band = band_mask(card.size, radius)
    w, h = card.size
    b = BAND[1]
    bpx, dpx = band.load(), diff.load()
    starts = [(x, y) for y in range(h) for x in range(w) if bpx[x, y] and dpx[x, y]]

    def picture_side(x, y):
        return b <= x < w - b and b <= y < h - b and not bpx[x, y]

    faults = []
    for g in _components(diff, starts, stop=picture_side):
        x, y = g[0]
        faults.append(("drawing" if picture_side(*g[-1]) else "mark", x, y, len(g)))
    return faults
