#!/usr/bin/python3
"""Sheets of every option card of a test as the phone shows them, for a look by eye.

For each test, two PNGs: the 40 cards at 1x (their own 160 x 160) and at the round
screen's 1.67x (scaled as the renderer scales them, bilinear), in rounds of four on the
round screen's dark background, each card numbered. They are not assets: write them
anywhere and compare a run before and after a change.

Usage: /usr/bin/python3 tools/art/zoom_sheets.py ASSETS OUT_DIR [PREFIX]
writes OUT_DIR/PREFIXtest{T}_1x.png and OUT_DIR/PREFIXtest{T}_1.67x.png.
"""

import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from common import picture_path  # noqa: E402

SCALES = {"1x": 1.0, "1.67x": 1.67}
GAP = 24
BACKDROP = (52, 14, 38, 255)


def sheet(assets, test, scale):
    side = round(160 * scale)
    w, h = 4 * side + 5 * GAP, 10 * (side + GAP) + GAP
    out = Image.new("RGBA", (w, h), BACKDROP)
    d = ImageDraw.Draw(out)
    for n in range(1, 41):
        card = Image.open(picture_path(assets, f"spr_test{test}_img{n}")).convert("RGBA")
        if scale != 1.0:
            card = card.resize((side, side), Image.BILINEAR)
        r, k = (n - 1) // 4, (n - 1) % 4
        x, y = GAP + k * (side + GAP), GAP + r * (side + GAP)
        out.alpha_composite(card, (x, y))
        d.text((x + 2, y - 12), str(n), fill=(255, 255, 255, 255))
    return out.convert("RGB")


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    assets, out_dir = argv[0], argv[1]
    prefix = argv[2] if len(argv) == 3 else ""
    os.makedirs(out_dir, exist_ok=True)
    for t in range(1, 5):
        for name, scale in SCALES.items():
            sheet(assets, t, scale).save(os.path.join(out_dir, f"{prefix}test{t}_{name}.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
