#!/usr/bin/python3
"""Checks the picture plan (tools/art/pictures.toml) against the colour emoji font.

Every test must name pictures img1..img40, each an emoji given as hex codepoints
joined by "-", with a label. Each emoji must render in the font as ONE non-empty
glyph (a sequence the font does not join shows up as two or more glyphs wide; a
codepoint the font lacks renders as nothing). Flags, skin-tone modifiers and tag
sequences are refused, and the four pictures of a round must differ. An optional
cover must name one of the drawings of cards.py (COVERS); a cover's second emoji
(`second`) is checked as the first is.

Usage: /usr/bin/python3 tools/art/check_emoji.py [plan.toml] [--font PATH] [--sheet OUT.png]
--sheet writes a contact sheet (one row per round) for a look by eye.
Exit status 0 when the plan is clean, 1 when it has breaches, 2 when it cannot be read.
"""
import argparse
import os
import re
import sys
import tomllib

try:
    from PIL import Image, ImageDraw, ImageFont, features
except ImportError:
    sys.exit("check_emoji: Pillow is missing; run this with /usr/bin/python3")

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from cards import COVERS  # noqa: E402
DEFAULT_PLAN = os.path.join(HERE, "pictures.toml")
DEFAULT_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
STRIKE = 109          # the font's only bitmap size
CANVAS = 160
TESTS = 4
PICTURES = 40
HEX = re.compile(r"^[0-9A-F]{4,6}(-[0-9A-F]{4,6})*$")


def refused_codepoint(cp):
    if 0x1F1E6 <= cp <= 0x1F1FF:
        return "regional indicator (flag)"
    if 0x1F3FB <= cp <= 0x1F3FF:
        return "skin-tone modifier"
    if 0xE0020 <= cp <= 0xE007F or cp == 0x1F3F4:
        return "tag sequence (flag)"
    return None


def render(font, text):
    img = Image.new("RGBA", (CANVAS, CANVAS), (0, 0, 0, 0))
    ImageDraw.Draw(img).text((CANVAS // 2, CANVAS // 2), text, font=font,
                             embedded_color=True, anchor="mm")
    return img


def glyph(font, code, label, one_glyph):
    """(the emoji drawn, None) or (None, why it cannot be one of our pictures)."""
    if not isinstance(code, str) or not HEX.match(code):
        return None, f"emoji {code!r} is not upper-case hex codepoints joined by '-'"
    cps = [int(part, 16) for part in code.split("-")]
    bad = [why for why in map(refused_codepoint, cps) if why]
    if bad:
        return None, f"{code} contains a {bad[0]}"
    text = "".join(map(chr, cps))
    width = font.getlength(text)
    if abs(width - one_glyph) > 0.5:
        return None, f"{code} ({label}) lays out {width / one_glyph:.1f} glyphs wide, not one"
    img = render(font, text)
    if img.getbbox() is None:
        return None, f"{code} ({label}) renders empty (not in the font)"
    return img, None


def check(plan, font):
    """Returns (breaches, rendered) where rendered maps (test, n) -> image."""
    breaches = []
    rendered = {}
    one_glyph = font.getlength("\U0001F600")
    for t in range(1, TESTS + 1):
        table = plan.get(f"test{t}")
        if not isinstance(table, dict):
            breaches.append(f"test{t}: table missing")
            continue
        extra = set(table) - {f"img{n}" for n in range(1, PICTURES + 1)}
        for key in sorted(extra):
            breaches.append(f"test{t}.{key}: unexpected key")
        for n in range(1, PICTURES + 1):
            where = f"test{t}.img{n}"
            entry = table.get(f"img{n}")
            if not isinstance(entry, dict):
                breaches.append(f"{where}: entry missing")
                continue
            code = entry.get("emoji")
            label = entry.get("label")
            if not isinstance(label, str) or not label.strip():
                breaches.append(f"{where}: label missing")
            cover = entry.get("cover")
            if cover is not None and cover not in COVERS:
                breaches.append(f"{where}: cover {cover!r} is not one of {', '.join(sorted(COVERS))}")
            second = entry.get("second")
            if second is not None:
                _, why = glyph(font, second, label, one_glyph)
                if why:
                    breaches.append(f"{where}: second: {why}")
            img, why = glyph(font, code, label, one_glyph)
            if why:
                breaches.append(f"{where}: {why}")
                continue
            rendered[(t, n)] = img
        for r in range(1, PICTURES // 4 + 1):
            nums = range(4 * r - 3, 4 * r + 1)
            codes = {}
            for n in nums:
                entry = table.get(f"img{n}")
                code = entry.get("emoji") if isinstance(entry, dict) else None
                if code in codes:
                    breaches.append(f"test{t} round {r}: img{codes[code]} and img{n} are the same emoji {code}")
                elif code:
                    codes[code] = n
    return breaches, rendered


def contact_sheet(rendered, path):
    cell = CANVAS
    sheet = Image.new("RGB", (TESTS * 4 * cell + (TESTS - 1) * 40, 10 * cell), "white")
    for (t, n), img in rendered.items():
        r, slot = (n - 1) // 4, (n - 1) % 4
        x = (t - 1) * (4 * cell + 40) + slot * cell
        sheet.paste(img, (x, r * cell), img)
    sheet.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("plan", nargs="?", default=DEFAULT_PLAN)
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--sheet", help="write a contact sheet PNG here")
    args = ap.parse_args()

    if not features.check("raqm"):
        print("check_emoji: Pillow lacks complex text layout (raqm); emoji sequences cannot be checked",
              file=sys.stderr)
        return 2
    try:
        with open(args.plan, "rb") as fh:
            plan = tomllib.load(fh)
    except OSError as e:
        print(f"check_emoji: cannot read plan {args.plan}: {e.strerror}", file=sys.stderr)
        return 2
    except tomllib.TOMLDecodeError as e:
        print(f"check_emoji: {args.plan} is not valid TOML: {e}", file=sys.stderr)
        return 2
    try:
        font = ImageFont.truetype(args.font, STRIKE, layout_engine=ImageFont.Layout.RAQM)
    except OSError as e:
        print(f"check_emoji: cannot open emoji font {args.font}: {e}", file=sys.stderr)
        return 2

    breaches, rendered = check(plan, font)
    for b in breaches:
        print(f"{args.plan}: {b}")
    if args.sheet:
        contact_sheet(rendered, args.sheet)
    if breaches:
        print(f"{len(breaches)} breach(es)")
        return 1
    print(f"{args.plan}: {len(rendered)} pictures, each one glyph in {os.path.basename(args.font)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
