#!/usr/bin/python3
"""Generates every picture and the sound of the app, LICENSES.md and the
contact sheets, then checks what it wrote. Entry point: tools/make_art.sh.

Exit status: 0 done and checked; 1 the self-check found faults; 2 an input
is missing or malformed (the message names it).
"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from common import ArtError, picture_path, save_png, sound_path  # noqa: E402
import backgrounds  # noqa: E402
import cards  # noqa: E402
import contact  # noqa: E402
import data  # noqa: E402
import hearts  # noqa: E402
import licenses  # noqa: E402
import selfcheck  # noqa: E402
import sound  # noqa: E402
import thermo  # noqa: E402
import titles  # noqa: E402
import ui  # noqa: E402

# The 160 option cards are written as palette PNGs with alpha: at 256
# colours they look the same (checked at the 1.67 scale the round screen
# uses) and take half the room. Everything else keeps full RGBA: the dark
# backgrounds and the soft glows would show dither grain.
QUANTISED_PREFIXES = ("spr_test",)
# The first frame's picture (the splash's background) is written in the form that decodes
# fastest: the first frame waits for it.
FIRST_FRAME = {"fondo_room_portada"}


def parse_args(argv):
    root = os.path.dirname(os.path.dirname(HERE))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", default=root, help="repository root (default: the one holding tools/)")
    ap.add_argument("--plan", help="picture plan (default: tools/art/pictures.toml)")
    ap.add_argument("--rounds", help="round table (default: tools/art/rounds.toml)")
    ap.add_argument("--questions", help="English questions (default: assets/content/tests_en.toml)")
    ap.add_argument("--assets", help="output folder (default: ROOT/assets)")
    ap.add_argument("--docs", help="contact sheet folder (default: ROOT/docs)")
    a = ap.parse_args(argv)
    a.plan = a.plan or os.path.join(HERE, "pictures.toml")
    a.rounds = a.rounds or os.path.join(HERE, "rounds.toml")
    a.assets = a.assets or os.path.join(a.root, "assets")
    a.questions = a.questions or os.path.join(a.assets, "content", "tests_en.toml")
    a.docs = a.docs or os.path.join(a.root, "docs")
    return a


def fonts_in(assets):
    f = {
        "titulo": os.path.join(assets, "fonts", "fnt_titulo.ttf"),
        "texto": os.path.join(assets, "fonts", "fnt_texto.ttf"),
        "chuli": os.path.join(assets, "fonts", "fnt_chuli.otf"),
    }
    for path in f.values():
        if not os.path.isfile(path):
            raise ArtError(f"{path}: font missing")
    return f


def menu_titles(assets):
    """English test names for the sheet headers, when the interface texts are there."""
    path = os.path.join(assets, "content", "interface_texts.toml")
    try:
        doc = data._load(path)
        return {t: doc[f"txt_menu_test{t}"]["en"] for t in data.TESTS}
    except (ArtError, KeyError, TypeError):
        return {t: f"test {t}" for t in data.TESTS}


def app_round_table_differs(assets, rounds):
    """The app keeps its own copy of the round table; say where ours differs from it."""
    path = os.path.join(assets, "content", "rounds.toml")
    if not os.path.isfile(path):
        return None
    doc = data._load(path)
    for (t, r), cells in sorted(rounds.items()):
        try:
            theirs = [tuple(c) for c in doc[f"test{t}"][str(r)]]
        except (KeyError, TypeError):
            print(f"note: {path} is not in the expected form; round tables not compared")
            return None
        if theirs != cells:
            return f"{path}: test {t} round {r} is {theirs}, tools/art/rounds.toml says {cells}"
    return None


def run(a):
    start = time.monotonic()
    fonts = fonts_in(a.assets)
    plan = data.load_pictures(a.plan)
    rounds = data.load_rounds(a.rounds)
    questions = data.load_questions(a.questions)
    ui.set_fonts(fonts)

    pictures = {}
    card_images = {}
    layer_faults = []
    for (t, n), pic in sorted(plan.items()):
        card_images[(t, n)] = cards.make_card(t, n, pic.emoji, pic.cover, pic.second, pic.recolour,
                                              layer_faults)
        pictures[f"spr_test{t}_img{n}"] = card_images[(t, n)]
    pictures.update(hearts.make_all())
    pictures.update(thermo.make_all())
    pictures.update(titles.make_all(fonts))
    pictures.update(ui.make_all())
    pictures.update(backgrounds.make_all())

    for name, img in sorted(pictures.items()):
        out = picture_path(a.assets, name)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        save_png(img, out,
                 quantize=name.startswith(QUANTISED_PREFIXES), quick=name in FIRST_FRAME)
    os.makedirs(os.path.dirname(sound_path(a.assets, "snd_portada_intro")), exist_ok=True)
    sound.make(sound_path(a.assets, "snd_portada_intro"))
    licenses.write(os.path.join(a.assets, "LICENSES.md"))

    names = menu_titles(a.assets)
    for t in data.TESTS:
        sheet = contact.sheet(t, names[t], questions[t], rounds, card_images, plan, fonts)
        save_png(sheet, os.path.join(a.docs, f"contact_test{t}.png"), quantize=True)

    faults, total = selfcheck.check(a.assets, a.docs)
    faults = layer_faults + faults
    diff = app_round_table_differs(a.assets, rounds)
    if diff:
        faults.append(diff)
    print(f"wrote {len(pictures)} pictures, the intro sound and LICENSES.md to {a.assets} "
          f"({total / 1024:.0f} KiB), 4 contact sheets to {a.docs}, in {time.monotonic() - start:.0f} s")
    if faults:
        for f in faults:
            print("FAULT:", f, file=sys.stderr)
        print(f"self-check: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    print("self-check: all assets present, sized and in place")
    return 0


def main(argv=None):
    a = parse_args(sys.argv[1:] if argv is None else argv)
    try:
        return run(a)
    except ArtError as e:
        print(f"make_art: {e}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
