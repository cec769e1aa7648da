"""assets/LICENSES.md: where every asset comes from and under which licence."""

TEXT = """\
# Asset sources and licences

This file is written by the art generator (`bash tools/make_art.sh`); edit
`tools/art/licenses.py` rather than this file.

## Fonts (shipped in `fonts/`, each beside its licence)

| File | Font | Copyright | Licence | Text |
|---|---|---|---|---|
| `fonts/fnt_titulo.ttf` | Comfortaa Bold | 2011 The Comfortaa Project Authors | SIL Open Font License 1.1 | `fonts/Comfortaa-OFL.txt` |
| `fonts/fnt_texto.ttf` | Lato Bold | 2010-2011 Łukasz Dziedzic | SIL Open Font License 1.1 | `fonts/Lato-copyright.txt` |
| `fonts/fnt_chuli.otf` | Kaushan Script | 2011 Pablo Impallari, Igino Marini | SIL Open Font License 1.1 | `fonts/KaushanScript-copyright.txt` |

The same fonts are also drawn into pictures: Kaushan Script in
`letras_portada1.png`, Comfortaa in `link_app_promo1.png` and
`link_app_promo2.png`.

## Emoji artwork (in pictures, the font itself is not shipped)

Noto Color Emoji, copyright 2013-2017 Google Inc. and Arjen Nienhuis; the
font is licensed under the SIL Open Font License 1.1, as its Debian
copyright file states (`pictures/NotoColorEmoji-copyright.txt`). Its glyphs,
rendered from the system font at build time, appear in:

- `spr_test1_img1.png` ... `spr_test4_img40.png` (one emoji per option card;
  which emoji is listed in `tools/art/pictures.toml`),
- `spr_menu1.png` ... `spr_menu4.png` (the emblem of each test button).

## Everything else

Every other picture (the backgrounds `fondo_room_*.png`, the hearts, the
thermometers `spr_termo_*.png`, the selection frame, the check mark, the
icons and buttons, the two sibling-app promotions, the invisible touch
areas, and the card backgrounds and frames around the emoji) is drawn by our
own generator in `tools/art/`, and the intro sound `snd_portada_intro.ogg` is
synthesised by it with sox. They are the project's own work and come under
the project's licence.

## Where they are

Pictures live in `pictures/` by kind: `screens/` (backgrounds and the
splash and menu pieces), `buttons/` (with the touch areas), `quiz/` (check mark,
selection frame, thermometers) with `quiz/test1/` ... `quiz/test4/` (the
option cards), and `decor/`; the sound in `sound/`; the texts in `content/`.
The app finds a picture or a sound by its name in any of them.
"""


def write(path):
    with open(path, "w", encoding="utf-8", newline="\n") as fh:
        fh.write(TEXT)
    return path
