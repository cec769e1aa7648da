#!/usr/bin/python3
"""Checks the form of a test-content file (assets/content/tests_<code>.toml).

The app never wraps text, so every line break is written by hand and every
limit below is a hard one:
  instruction text, band paragraph: 9..12 lines (empty lines count), at most
      28 characters a line, short paragraphs separated by single empty lines;
  question: one or two lines of at most 31 characters;
  band name: one line of at most 22 characters ending with ":";
  no "#" (it breaks a line when drawn), no trailing blanks, and only printable
  ASCII plus the accented letters and marks the fonts carry (the no-break
  space U+00A0 among them: French puts it before ? ! : ;).
The instruction texts of tests 1 and 2 and the band paragraphs of test 1 are
stored as two pieces joined with nothing between them; the join must fall on a
line break. Every other text is one string.

Line breaks are also checked against the language's lists in
tools/content/breaks/<code>.toml (the code is taken from the file name
tests_<code>.toml): no line of any text (instructions, questions, band names,
paragraphs) ends with one of its `line_end_words` (articles, clitic pronouns,
prepositions: words that lean on what follows) unless the line ends with one
of its `allowed_line_ends` (a listed word used as a pronoun or particle:
"moved in", "cada uma"), and no text splits one of its `fixed_phrases` across
a line break. A phrase word ending in "*" stands for any word starting so ("havai
fişek*" covers "havai fişeklerden"). A line that ends in punctuation closes a
clause and is never a dangling end. A language that sets a space before some
marks (French: ? ! : ;) lists them in `no_break_space_before`; the space there
must be the no-break space U+00A0.

Usage: /usr/bin/python3 tools/content/check_form.py [--breaks DIR] FILE.toml [FILE.toml ...]
Prints one line per breach (file, test, item, line, what) and exits 1 if any.
"""
import os
import re
import sys
import tomllib

EXTRA_LETTERS = set("¿¡´’ÀÂÇÈÉÊÖàáâãçèéêìíîòóôõöùúûüğİıŞş\u00a0")
BREAKS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "breaks")
BREAK_KEYS = ("line_end_words", "fixed_phrases", "allowed_line_ends", "no_break_space_before")
PHRASE_KEYS = ("fixed_phrases", "allowed_line_ends")
TESTS = ("test1", "test2", "test3", "test4")
QUESTIONS = 10
BANDS = 4
LONG_LINES = (9, 12)
LONG_WIDTH = 28
PARAGRAPH_MAX = 6          # lines; "short paragraphs"
QUESTION_WIDTH = 31
NAME_WIDTH = 22


class BreakLists:
    """One language's break lists; `problems` names what is wrong with the file itself."""

    def __init__(self, path):
        self.path = path
        self.line_end_words = set()
        self.phrases = []          # (phrase as written, compiled pattern)
        self.allowed_ends = []     # compiled patterns matching a line that ends with the phrase
        self.nbsp_before = ""      # marks whose space before them must not break
        self.problems = []
        try:
            with open(path, "rb") as fh:
                data = tomllib.load(fh)
        except OSError as e:
            self.problems.append(f"{path}: cannot read the break lists: {e.strerror}")
            return
        except tomllib.TOMLDecodeError as e:
            self.problems.append(f"{path}: break lists are not valid TOML: {e}")
            return
        for key in sorted(set(data) - set(BREAK_KEYS)):
            self.problems.append(f"{path}: unexpected key {key!r} (known: {', '.join(BREAK_KEYS)})")
        marks = data.get("no_break_space_before", "")
        if isinstance(marks, str) and all(not c.isalnum() and not c.isspace() for c in marks):
            self.nbsp_before = marks
        else:
            self.problems.append(f"{path}: no_break_space_before must be a text of punctuation marks")
        for key in ("line_end_words",) + PHRASE_KEYS:
            value = data.get(key, [] if key == "allowed_line_ends" else None)
            if not (isinstance(value, list) and all(isinstance(v, str) for v in value)):
                self.problems.append(f"{path}: {key} must be a list of texts")
                continue
            seen = set()
            for n, entry in enumerate(value, 1):
                if entry in seen:
                    self.problems.append(f"{path}: {key} entry {n} {entry!r} is listed twice")
                seen.add(entry)
                if key == "line_end_words":
                    if not re.fullmatch(r"[^\W\d_]+", entry) or entry != entry.lower():
                        self.problems.append(f"{path}: {key} entry {n} {entry!r} must be one word in lower case")
                    self.line_end_words.add(entry)
                else:
                    words = entry.split()
                    if len(words) < 2 or " ".join(words) != entry or "*" in entry[:-1]:
                        self.problems.append(f"{path}: {key} entry {n} {entry!r} must be two or more words "
                                             "apart by single blanks, with \"*\" only at its end")
                        continue
                    if key == "fixed_phrases":
                        self.phrases.append((entry, phrase_pattern(entry)))
                    else:
                        self.allowed_ends.append((n, entry, re.compile(
                            phrase_pattern(entry).pattern + r"$", re.IGNORECASE)))
        for n, entry, _ in self.allowed_ends:
            if entry.split()[-1].lower() not in self.line_end_words:
                self.problems.append(f"{path}: allowed_line_ends entry {n} {entry!r} does not end with "
                                     "one of the line_end_words, so it allows nothing")
        self.allowed_ends = [pattern for _, _, pattern in self.allowed_ends]


def phrase_pattern(phrase):
    """Matches the phrase with any run of blanks and line breaks between its words."""
    stem = phrase.endswith("*")
    words = phrase.rstrip("*").split()
    body = r"\s+".join(re.escape(w) for w in words)
    return re.compile(r"(?<!\w)" + body + (r"\w*" if stem else r"(?!\w)"), re.IGNORECASE)


LAST_WORD = re.compile(r"([\w'’-]+)$")  # hyphened and elided forms are one word


def two_pieces(test, item):
    return item == "instructions" and test in ("test1", "test2") or \
        item.startswith("band") and test == "test1"


class Checker:
    def __init__(self, path, breaks=None):
        self.path = path
        self.breaks = breaks       # BreakLists of the file's language, or None
        self.breaches = []

    def breach(self, test, item, what):
        self.breaches.append(f"{self.path}: {test}: {item}: {what}")

    def line_ends(self, test, item, text):
        """No line ends with a word that leans on the next, outside the allowed line ends."""
        if self.breaks is None:
            return
        for n, line in enumerate(text.split("\n"), 1):
            last = LAST_WORD.search(line.rstrip())
            if last and last.group(1).lower() in self.breaks.line_end_words and \
                    not any(p.search(line.rstrip()) for p in self.breaks.allowed_ends):
                self.breach(test, item, f"line {n} ends with {last.group(1)!r}, "
                                        f"which never ends a line: {line!r}")

    def spaces(self, test, item, text):
        """Where the language sets a space before a mark, that space is U+00A0."""
        if self.breaks is None:
            return
        for n, line in enumerate(text.split("\n"), 1):
            for mark in self.breaks.nbsp_before:
                if " " + mark in line:
                    self.breach(test, item, f"line {n} has an ordinary space before {mark!r}; "
                                            f"it must be the no-break space U+00A0: {line!r}")

    def phrases(self, test, item, text):
        """No fixed phrase is split across a line break."""
        if self.breaks is None:
            return
        for phrase, pattern in self.breaks.phrases:
            for m in pattern.finditer(text):
                if "\n" in m.group(0):
                    n = text.count("\n", 0, m.start()) + 1
                    self.breach(test, item, f"lines {n} and {n + 1} split the fixed phrase "
                                            f"{phrase!r}: {m.group(0)!r}")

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
        self.spaces(test, item, text)
        self.line_ends(test, item, text)
        self.phrases(test, item, text)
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
        self.spaces(test, item, text)
        self.line_ends(test, item, text)
        self.phrases(test, item, text)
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
        self.spaces(test, item, text)
        self.line_ends(test, item, text)
        self.phrases(test, item, text)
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


def language_of(path):
    """The code of a file named tests_<code>.toml, else None."""
    m = re.fullmatch(r"tests_([a-z]{2})\.toml", os.path.basename(path))
    return m.group(1) if m else None


def main(argv):
    args = argv[1:]
    breaks_dir = BREAKS_DIR
    if args[:1] == ["--breaks"]:
        if len(args) < 2:
            print("--breaks needs a folder", file=sys.stderr)
            return 2
        breaks_dir, args = args[1], args[2:]
    if not args:
        print(__doc__.strip().split("\n\n")[-1].split("\n")[0], file=sys.stderr)
        return 2
    breaches = []
    lists = {}
    for path in args:
        code = language_of(path)
        if code is None:
            breaches.append(f"{path}: -: -: the name must be tests_<code>.toml, "
                            "the code choosing its break lists")
            continue
        if code not in lists:
            lists[code] = BreakLists(os.path.join(breaks_dir, f"{code}.toml"))
            breaches += lists[code].problems
        found = Checker(path, lists[code]).run()
        breaches += found
        if not found:
            print(f"{path}: clean")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
