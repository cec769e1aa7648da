"""Cuts the browser build's copy of the three fonts down to the letters the app can draw: every
interface and quiz text is checked at start against a fixed set of Latin letters, so the rest
of each font (Greek, Cyrillic, Vietnamese, …) is download the page never uses.

The fonts come under the SIL Open Font License with reserved names, so a cut-down copy carries
names of its own ("Vellaro Web …"); the licence texts ship beside them unchanged. The committed
fonts are never touched.

usage: subset_fonts.py FONTS_DIR   (the page's copy, rewritten in place; prints a line a font)
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

# Printable ASCII, Latin-1 (the accents of es, fr, it, pt and the no-break space), Latin
# Extended-A (Turkish ğ İ ı ş), and general punctuation (’ … – · …).
UNICODES = [*range(0x20, 0x7F), *range(0xA0, 0x180), *range(0x2010, 0x2070), 0x20AC]
NAMES = {"fnt_titulo": "Vellaro Web Title", "fnt_texto": "Vellaro Web Text", "fnt_chuli": "Vellaro Web Script"}


def rename(font, family):
    for record in font["name"].names:
        if record.nameID in (1, 16):
            record.string = family
        elif record.nameID in (3, 4):
            record.string = family + (" Regular" if record.nameID == 4 else "")
        elif record.nameID == 6:
            record.string = family.replace(" ", "")


def main():
    folder = Path(sys.argv[1])
    for path in sorted(folder.iterdir()):
        if path.stem not in NAMES or path.suffix not in (".ttf", ".otf"):
            continue
        options = subset.Options()
        options.layout_features = ["*"]  # kerning and ligatures as the full font draws them
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = TTFont(path)
        before = path.stat().st_size
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=UNICODES)
        subsetter.subset(font)
        rename(font, NAMES[path.stem])
        font.save(path)
        print(f"web: {path.name} cut to the app's letters: {before:,} -> {path.stat().st_size:,} bytes")


if __name__ == "__main__":
    main()
