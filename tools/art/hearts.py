"""The three hearts: minicorazon (floating), corazon_portada (splash emblem),
corazon_arriba (pulsing heart of the main menu)."""

from PIL import Image

from common import (CRIMSON, WHITE, glossy_heart, glow, heart_points, mask_heart,
                    mask_polyline, over, sparkle, with_mask)

HOT_PINK = (246, 84, 138)
DEEP = (128, 6, 52)


def minicorazon():
    """Floating heart, 200 x 180; shown at 0.1-0.15 so it stays bold and simple."""
    size = (200, 180)
    layer, _ = glossy_heart(size, 100, 90, 196, 176, HOT_PINK, CRIMSON, plump=1.15, shine=0.8)
    return layer


def corazon_portada():
    """Splash emblem, 300 x 280: a glossy heart in a soft rose glow with a sparkle."""
    size = (300, 280)
    cx, cy, w, h = 150, 142, 236, 214
    base = Image.new("RGBA", size, (0, 0, 0, 0))
    halo_mask = mask_heart(size, cx, cy, w + 10, h + 10, plump=1.1)
    over(base, glow(halo_mask, 16, (255, 92, 150), 0.85))
    over(base, glow(halo_mask, 6, (255, 170, 200), 0.6))
    heart, _ = glossy_heart(size, cx, cy, w, h, (250, 96, 146), (150, 8, 62), plump=1.1, shine=0.85)
    # A thin light edge ties the heart to its glow.
    edge = mask_polyline(size, heart_points(cx, cy, w, h, n=360, plump=1.1), 3, closed=True)
    over(base, heart)
    over(base, with_mask((255, 200, 220), edge, 0.7))
    over(base, sparkle(size, cx + w * 0.30, cy - h * 0.30, 20))
    over(base, sparkle(size, cx - w * 0.41, cy + h * 0.02, 9, opacity=0.8))
    return base


def corazon_arriba():
    """Main-menu heart, 130 x 118: glossy crimson with a white edge."""
    size = (130, 118)
    edge_w = 4.5
    cx, cy = 65, 59
    w, h = 130 - edge_w - 2, 118 - edge_w - 2
    pts = heart_points(cx, cy, w, h, n=360, plump=1.1)
    heart, _ = glossy_heart(size, cx, cy, w, h, (232, 58, 112), DEEP, plump=1.1, shine=0.8)
    base = Image.new("RGBA", size, (0, 0, 0, 0))
    over(base, heart)
    over(base, with_mask(WHITE, mask_polyline(size, pts, edge_w, closed=True)))
    return base


def make_all():
    return {
        "minicorazon": minicorazon(),
        "corazon_portada": corazon_portada(),
        "corazon_arriba": corazon_arriba(),
    }

