#!/usr/bin/python3
"""Checks the form of a test-content file (assets/content/tests_<code>.toml).

The app never wraps text, so every line break is written by hand and every
limit below is a hard one:
  instruction text, band paragraph: 9..12 lines (empty lines count), at most
      28 characters a line, short paragraphs separated by single empty lines;
  question: one or two lines of at most 31 characters;
  band name: one line of at most 22 characters ending with ":";
  no "#" (it breaks a line when drawn), no trailing blanks, and only printable
  ASCII plus the accented letters the fonts carry.
The instruction texts of tests 1 and 2 and the band paragraphs of test 1 are
stored as two pieces joined with nothing between them; the join must fall on a
line break. Every other text is one string.

Usage: /usr/bin/python3 tools/content/check_form.py FILE.toml [FILE.toml ...]
Prints one line per breach (file, test, item, what) and exits 1 if any.
"""
import sys
import tomllib

EXTRA_LETTERS = set("¿´’ÀÇÈÉÊÖàáâãçèéêìíîòóôõöùúûüğİıŞş")
TESTS = ("test1", "test2", "test3", "test4")
QUESTIONS = 10
BANDS = 4
LONG_LINES = (9, 12)
LONG_WIDTH = 28
PARAGRAPH_MAX = 6          # lines; "short paragraphs"
QUESTION_WIDTH = 31
NAME_WIDTH = 22


def two_pieces(test, item):
    return item == "instructions" and test in ("test1", "test2") or \
        item.startswith("band") and test == "test1"


class Checker:
    def __init__(self, path):
        self.path = path
        self.breaches = []

    def breach(self, test, item, what):
        self.breaches.append(f"{self.path}: {test}: {item}: {what}")

    def text_of(self, test, item, value):
        """Joins a stored text and checks its piece form; None if unusable."""
        if two_pieces(test, item):
            if not (isinstance(value, list) and len(value) == 2
                    and all(isinstance(p, str) and p for p in value)):
                self.breach(test, item, "must be an array of two non-empty strings")
                return None
            if not (value[0].endswith("\n") or value[1].startswith("\n")):
                self.breach(test, item, "the join of the two pieces must fall on a line break")
            return value[0] + value[1]
        if not isinstance(value, str):
            self.breach(test, item, "must be one string")
            return None
        return value

    def characters(self, test, item, text):
        for ch in sorted(set(text)):
            if ch == "#":
                self.breach(test, item, 'contains "#"')
            elif ch != "\n" and not (" " <= ch <= "~") and ch not in EXTRA_LETTERS:
                self.breach(test, item, f"character {ch!r} (U+{ord(ch):04X}) is not allowed")
        for n, line in enumerate(text.split("\n"), 1):
            if line != line.rstrip():
                self.breach(test, item, f"line {n} has trailing blanks")

    def long_text(self, test, item, text):
        self.characters(test, item, text)
        lines = text.split("\n")
        lo, hi = LONG_LINES
        if not lo <= len(lines) <= hi:
            self.breach(test, item, f"{len(lines)} lines (must be {lo} to {hi})")
        for n, line in enumerate(lines, 1):
            if len(line) > LONG_WIDTH:
                self.breach(test, item, f"line {n} has {len(line)} characters (max {LONG_WIDTH}): {line!r}")
        if lines[0] == "" or lines[-1] == "":
            self.breach(test, item, "starts or ends with an empty line")
        if "\n\n\n" in text:
            self.breach(test, item, "two empty lines in a row")
        paragraphs = [p for p in text.split("\n\n") if p.strip("\n")]
        if len(paragraphs) < 2:
            self.breach(test, item, "is one block; it needs short paragraphs separated by empty lines")
        for n, p in enumerate(paragraphs, 1):
            size = len(p.strip("\n").split("\n"))
            if size > PARAGRAPH_MAX:
                self.breach(test, item, f"paragraph {n} has {size} lines (max {PARAGRAPH_MAX})")

    def question(self, test, item, text):
        self.characters(test, item, text)
        lines = text.split("\n")
        if len(lines) > 2:
            self.breach(test, item, f"{len(lines)} lines (must be 1 or 2)")
        for n, line in enumerate(lines, 1):
            if not line.strip():
                self.breach(test, item, f"line {n} is empty")
            if len(line) > QUESTION_WIDTH:
                self.breach(test, item, f"line {n} has {len(line)} characters (max {QUESTION_WIDTH}): {line!r}")

    def band_name(self, test, item, text):
        self.characters(test, item, text)
        if "\n" in text:
            self.breach(test, item, "must be one line")
        if len(text) > NAME_WIDTH:
            self.breach(test, item, f"{len(text)} characters (max {NAME_WIDTH}): {text!r}")
        if not text.endswith(":"):
            self.breach(test, item, 'does not end with ":"')

    def test(self, name, table):
        if not isinstance(table, dict):
            self.breach(name, "-", "table missing")
            return
        for key in sorted(set(table) - {"instructions", "questions", "bands"}):
            self.breach(name, key, "unexpected key")

        text = self.text_of(name, "instructions", table.get("instructions"))
        if text is not None:
            self.long_text(name, "instructions", text)

        questions = table.get("questions")
        if not isinstance(questions, list) or len(questions) != QUESTIONS:
            self.breach(name, "questions", f"must be an array of exactly {QUESTIONS} strings")
            questions = questions if isinstance(questions, list) else []
        for r, q in enumerate(questions, 1):
            if isinstance(q, str):
                self.question(name, f"question {r}", q)
            else:
                self.breach(name, f"question {r}", "must be a string")

        bands = table.get("bands")
        if not isinstance(bands, list) or len(bands) != BANDS:
            self.breach(name, "bands", f"must be an array of exactly {BANDS} tables")
            bands = bands if isinstance(bands, list) else []
        for b, band in enumerate(bands, 1):
            item = f"band {b}"
            if not isinstance(band, dict):
                self.breach(name, item, "must be a table with name and paragraph")
                continue
            for key in sorted(set(band) - {"name", "paragraph"}):
                self.breach(name, item, f"unexpected key {key!r}")
            if isinstance(band.get("name"), str):
                self.band_name(name, f"{item} name", band["name"])
            else:
                self.breach(name, f"{item} name", "missing or not a string")
            para = self.text_of(name, f"{item} paragraph", band.get("paragraph"))
            if para is not None:
                self.long_text(name, f"{item} paragraph", para)

    def run(self):
        try:
            with open(self.path, "rb") as fh:
                data = tomllib.load(fh)
        except OSError as e:
            self.breach("-", "-", f"cannot read: {e.strerror}")
            return self.breaches
        except tomllib.TOMLDecodeError as e:
            self.breach("-", "-", f"not valid TOML: {e}")
            return self.breaches
        for key in sorted(set(data) - set(TESTS)):
            self.breach(key, "-", "unexpected table")
        for name in TESTS:
            self.test(name, data.get(name))
        return self.breaches


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().split("\n\n")[-1].split("\n")[0], file=sys.stderr)
        return 2
    breaches = []
    for path in argv[1:]:
        found = Checker(path).run()
        breaches += found
        if not found:
            print(f"{path}: clean")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
