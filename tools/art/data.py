"""Readers of the generator's data files, with checks that name the fault.

- pictures.toml: which emoji each option card shows
  ([test1] img1 = { emoji = "1F339", label = "red rose" }, codepoints in hex
  joined by "-"), forty per test; an optional cover = "NAME" puts the emoji
  in one of the drawings of cards.COVERS, second = "CODEPOINTS" gives the
  second emoji of a cover that draws one, and recolour = [FROM, TO, HUE]
  turns the emoji's hues FROM..TO (degrees, wrapping past 360) to HUE.
- rounds.toml: the round table (which picture and weight each of the four
  buttons of a round gets); the app keeps its own copy, this one feeds the
  contact sheets.
- assets/content/tests_en.toml: the English questions ([test1] questions =
  [ten strings]).
"""

import tomllib
from typing import NamedTuple

from cards import COVERS, NEEDS_SECOND
from common import ArtError, emoji

TESTS = range(1, 5)
PICTURES = range(1, 41)
ROUNDS = range(1, 11)


def _load(path):
    try:
        with open(path, "rb") as fh:
            return tomllib.load(fh)
    except FileNotFoundError:
        raise ArtError(f"{path}: file not found") from None
    except tomllib.TOMLDecodeError as e:
        raise ArtError(f"{path}: not valid TOML: {e}") from None


class Picture(NamedTuple):
    """One option card of the plan."""
    emoji: str
    label: str
    cover: str | None = None
    second: str | None = None
    recolour: tuple | None = None


def _recolour(value, where):
    ok = (isinstance(value, list) and len(value) == 3
          and all(isinstance(v, (int, float)) and not isinstance(v, bool) and 0 <= v <= 360
                  for v in value))
    if not ok:
        raise ArtError(f"{where}: recolour must be [FROM, TO, HUE], three hues in degrees 0 to 360")
    return tuple(value)


def load_pictures(path):
    """{(test, picture): Picture} for all 160 cards."""
    doc = _load(path)
    plan = {}
    for t in TESTS:
        sec = doc.get(f"test{t}")
        if not isinstance(sec, dict):
            raise ArtError(f"{path}: missing table [test{t}]")
        for n in PICTURES:
            key = f"img{n}"
            e = sec.get(key)
            if not isinstance(e, dict) or not isinstance(e.get("emoji"), str) \
                    or not isinstance(e.get("label"), str):
                raise ArtError(f"{path}: [test{t}] {key} must be {{ emoji = \"...\", label = \"...\" }}")
            try:
                emoji(e["emoji"].strip())
            except ArtError as err:
                raise ArtError(f"{path}: [test{t}] {key}: {err}") from None
            cover = e.get("cover")
            if cover is not None and cover not in COVERS:
                raise ArtError(f"{path}: [test{t}] {key}: cover {cover!r} is not one of "
                               f"{', '.join(sorted(COVERS))}")
            extra_keys = sorted(set(e) - set(Picture._fields))
            if extra_keys:
                raise ArtError(f"{path}: [test{t}] {key} has unknown keys {', '.join(extra_keys)}")
            second = e.get("second")
            if (second is not None) != (cover in NEEDS_SECOND):
                raise ArtError(f"{path}: [test{t}] {key}: second is given with, and only with, "
                               f"cover {' or '.join(sorted(NEEDS_SECOND))}")
            if second is not None:
                if not isinstance(second, str):
                    raise ArtError(f"{path}: [test{t}] {key}: second must be a string of codepoints")
                second = second.strip()
                try:
                    emoji(second)
                except ArtError as err:
                    raise ArtError(f"{path}: [test{t}] {key}: second: {err}") from None
            hues = e.get("recolour")
            if hues is not None:
                hues = _recolour(hues, f"{path}: [test{t}] {key}")
            plan[(t, n)] = Picture(e["emoji"].strip(), e["label"], cover, second, hues)
        extra = sorted(set(sec) - {f"img{n}" for n in PICTURES})
        if extra:
            raise ArtError(f"{path}: [test{t}] has unknown keys {', '.join(extra)}")
    return plan


def load_rounds(path):
    """{(test, round): [(picture, weight) for buttons 1..4]}, checked.

    Round r uses pictures 4r-3 .. 4r once each, and weights 1..4 once each.
    """
    doc = _load(path)
    table = {}
    for t in TESTS:
        sec = doc.get(f"test{t}")
        if not isinstance(sec, dict):
            raise ArtError(f"{path}: missing table [test{t}]")
        for r in ROUNDS:
            row = sec.get(f"round{r}")
            where = f"{path}: [test{t}] round{r}"
            if not isinstance(row, list) or len(row) != 4:
                raise ArtError(f"{where}: needs four \"picture:weight\" cells")
            cells = []
            for c in row:
                try:
                    p, w = (int(v) for v in str(c).split(":"))
                except ValueError:
                    raise ArtError(f"{where}: bad cell {c!r}") from None
                cells.append((p, w))
            if sorted(p for p, _ in cells) != list(range(4 * r - 3, 4 * r + 1)):
                raise ArtError(f"{where}: must use pictures {4*r-3} to {4*r} once each")
            if sorted(w for _, w in cells) != [1, 2, 3, 4]:
                raise ArtError(f"{where}: weights must be 1, 2, 3, 4 once each")
            table[(t, r)] = cells
    return table


def load_questions(path):
    """{test: [ten questions]} from a content file."""
    doc = _load(path)
    out = {}
    for t in TESTS:
        q = doc.get(f"test{t}", {}).get("questions") if isinstance(doc.get(f"test{t}"), dict) else None
        if not isinstance(q, list) or len(q) != 10 or not all(isinstance(s, str) for s in q):
            raise ArtError(f"{path}: [test{t}] questions must be a list of ten strings")
        out[t] = q
    return out
