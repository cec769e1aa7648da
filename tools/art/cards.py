"""Option cards spr_test{T}_img{N}: 160 x 160 rounded pastel cards with one emoji.

The round screen shows them at scale 1.67, so the emoji is taken from the
font's native bitmap (136 x 128) and only reduced to 7/8 of it.
"""

from PIL import Image

from common import (WHITE, glow, mask_rounded_rect, mix, over, paste_centered,
                    radial_mask, subtract, vertical_gradient, with_mask, emoji_fitted)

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


def make_card(test, picture, codepoints):
    top, bottom = pastel_for(test, picture)
    card = card_base(top, bottom)
    e = emoji_fitted(codepoints, EMOJI_SCALE)
    # A faint shadow under the emoji lifts it off the card.
    shadow = Image.new("RGBA", SIZE, (0, 0, 0, 0))
    paste_centered(shadow, e, SIZE[0] / 2, SIZE[1] / 2 + 3)
    shadow = glow(shadow.getchannel("A"), 3, (90, 30, 70), 0.28)
    over(card, shadow)
    paste_centered(card, e, SIZE[0] / 2, SIZE[1] / 2)
    return card
