"""Checks of the written assets, run at the end of every generation.

It reads the files back from disk (not the images in memory) and returns a
list of faults, each naming the file and what is wrong. The sizes are the
touch areas and placements the app relies on, so they are written out here
rather than taken from the drawing code.
"""

import hashlib
import os
import subprocess

from PIL import Image

import cards
import marks
import thermo
from common import picture_path, sound_path

EXPECTED = {
    "minicorazon": (200, 180),
    "corazon_portada": (300, 280),
    "corazon_arriba": (130, 118),
    "letras_portada1": (460, 150),
    "letras_portada2": (360, 60),
    "selec_img": (290, 290),
    "check": (110, 110),
    "boton_menu": (72, 72),
    "btn_volver_salir": (72, 72),
    "btn_no_app": (280, 96),
    "link_app_promo1": (220, 250),
    "link_app_promo2": (220, 250),
    "ventana_votame": (494, 364),
    "boton_sivota5": (270, 100),
    "boton_novota5": (270, 100),
    "menu_votar": (450, 110),
    "menu_mastests": (450, 110),
    "menu_compartir": (450, 110),
}
EXPECTED.update({f"spr_test{t}_img{n}": (160, 160) for t in range(1, 5) for n in range(1, 41)})
EXPECTED.update({f"spr_menu{t}": (520, 130) for t in range(1, 5)})
EXPECTED.update({f"spr_termo_{b}": (90, 600) for b in range(1, 5)})
BACKGROUNDS = ["fondo_room_portada", "fondo_room_menu", "fondo_room_menu_tests",
               "fondo_room_instrucciones", "fondo_room_test", "fondo_room_resultado"]
EXPECTED.update({name: (600, 1080) for name in BACKGROUNDS})

# Liquid top row per band, in picture rows (GUI y - 300).
LIQUID_TOPS = {1: 486, 2: 356, 3: 237, 4: 71}

ASSETS_BUDGET = 10 * 1024 * 1024
SHEET_BUDGET = 1536 * 1024


def _lum(p):
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]


# Marks named one by one per card; the rest are counted.
MARKS_NAMED = 4


def band_faults(name, im, test, picture):
    """Faults of card `name` (its image `im`) for anything in its border band: each stray mark
    on its own, and the drawing that reaches the band, with where they are."""
    found = marks.band_faults(im, cards.card_base(*cards.pastel_for(test, picture)), cards.RADIUS)
    apart = [(x, y, area) for kind, x, y, area in found if kind == "mark"]
    out = [f"{name}: a mark in the border band apart from the picture, at ({x}, {y}), {area} px"
           for x, y, area in apart[:MARKS_NAMED]]
    if len(apart) > MARKS_NAMED:
        out.append(f"{name}: and {len(apart) - MARKS_NAMED} more mark(s) in the border band")
    reach = [(x, y) for kind, x, y, _ in found if kind == "drawing"]
    if reach:
        xs, ys = [x for x, _ in reach], [y for _, y in reach]
        out.append(f"{name}: the drawing reaches the border band ({marks.BAND[0]}-{marks.BAND[1]} px "
                   f"inside the edge) at {len(reach)} place(s) within x {min(xs)}-{max(xs)}, "
                   f"y {min(ys)}-{max(ys)}")
    return out


def check(assets, docs):
    faults = []
    images = {}
    for name, size in sorted(EXPECTED.items()):
        path = picture_path(assets, name)
        if not os.path.isfile(path):
            faults.append(f"{path}: missing")
            continue
        try:
            im = Image.open(path)
            im.load()
        except Exception as e:  # noqa: BLE001 - any decoding fault is a fault
            faults.append(f"{path}: unreadable PNG ({e})")
            continue
        if im.size != size:
            faults.append(f"{path}: size {im.size[0]} x {im.size[1]}, expected {size[0]} x {size[1]}")
        images[name] = im.convert("RGBA")

    for band, row in LIQUID_TOPS.items():
        im = images.get(f"spr_termo_{band}")
        if im is not None:
            top = thermo.liquid_top(im)
            if top != row:
                faults.append(f"spr_termo_{band}.png: liquid top at row {top}, expected {row}")

    for t in range(1, 5):
        for n in range(1, 41):
            im = images.get(f"spr_test{t}_img{n}")
            if im is None:
                continue
            if im.getpixel((0, 0))[3] > 40 or im.getpixel((159, 159))[3] > 40:
                faults.append(f"spr_test{t}_img{n}.png: corners should be transparent (rounded card)")
            if im.getpixel((80, 4))[3] < 250:
                faults.append(f"spr_test{t}_img{n}.png: card body not opaque")
            faults.extend(band_faults(f"spr_test{t}_img{n}.png", im, t, n))

    # Every option picture is a picture of its own: a file written twice shows one test
    # borrowing another's round.
    seen = {}
    for t in range(1, 5):
        for n in range(1, 41):
            path = picture_path(assets, f"spr_test{t}_img{n}")
            if os.path.isfile(path):
                with open(path, "rb") as fh:
                    digest = hashlib.sha256(fh.read()).hexdigest()
                if digest in seen:
                    faults.append(f"{path}: the same file as {seen[digest]}")
                else:
                    seen[digest] = os.path.basename(path)

    # The black label is drawn over the test buttons' centre: it must stay plain and light.
    for t in range(1, 5):
        im = images.get(f"spr_menu{t}")
        if im is None:
            continue
        lums = [_lum(im.getpixel((x, y))) for x in range(110, 420, 6) for y in range(36, 96, 6)]
        if min(lums) < 200 or im.getpixel((260, 65))[3] < 250:
            faults.append(f"spr_menu{t}.png: label area (x 110-420) is not plain and light")

    # Dark backgrounds: white text with a crimson outline must read everywhere.
    for name in BACKGROUNDS:
        im = images.get(name)
        if im is None:
            continue
        small = im.convert("RGB").resize((60, 108), Image.BOX)
        brightest = max(_lum(p) for p in small.getdata())
        if brightest > 110:
            faults.append(f"{name}.png: too light for white text (luminance {brightest:.0f})")
        if im.getextrema()[3][0] < 255:
            faults.append(f"{name}.png: not opaque")

    snd = sound_path(assets, "snd_portada_intro")
    if not os.path.isfile(snd):
        faults.append(f"{snd}: missing")
    else:
        with open(snd, "rb") as fh:
            if fh.read(4) != b"OggS":
                faults.append(f"{snd}: not an Ogg file")
        try:
            dur = float(subprocess.run(["soxi", "-D", snd], capture_output=True, text=True, check=True).stdout)
            if not 1.2 <= dur <= 2.0:
                faults.append(f"{snd}: {dur:.2f} s long, expected about 1.5 s")
        except (OSError, ValueError, subprocess.CalledProcessError) as e:
            faults.append(f"{snd}: cannot read its length ({e})")

    lic = os.path.join(assets, "LICENSES.md")
    if not os.path.isfile(lic):
        faults.append(f"{lic}: missing")
    else:
        text = open(lic, encoding="utf-8").read()
        for word in ("Comfortaa", "Lato", "Kaushan Script", "Noto Color Emoji", "Open Font License"):
            if word not in text:
                faults.append(f"{lic}: does not name {word}")

    written = [picture_path(assets, n) for n in EXPECTED] + [snd, lic]
    total = sum(os.path.getsize(p) for p in written if os.path.isfile(p))
    if total > ASSETS_BUDGET:
        faults.append(f"{assets}: generated files take {total / 1e6:.1f} MB, over the 10 MB budget")

    for t in range(1, 5):
        p = os.path.join(docs, f"contact_test{t}.png")
        if not os.path.isfile(p):
            faults.append(f"{p}: missing")
        elif os.path.getsize(p) > SHEET_BUDGET:
            faults.append(f"{p}: {os.path.getsize(p) / 1e6:.1f} MB, over 1.5 MB")
    return faults, total
