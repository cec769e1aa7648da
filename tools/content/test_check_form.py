#!/usr/bin/env python3
"""Checks of the content form check: a clean file passes, and each kind of line-break
breach is caught and named with file, test, item and line, in every kind of text; the
shipped lists catch the breaks the reviewers reported and keep their allowed line ends; broken lists and badly named files are named."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_form.py")
FIXTURE_BREAKS = os.path.join(HERE, "fixtures", "breaks")

LONG = "k\nb\nc\nd\n\ne\nf\ng\nh"          # 9 lines in two paragraphs
PIECES = ["k\nb\nc\nd\n\n", "e\nf\ng\nh"]  # the same, stored as two pieces


def content():
    """A file's worth of content that keeps every form rule."""
    tests = {}
    for t in range(1, 5):
        tests[f"test{t}"] = {
            "instructions": list(PIECES) if t <= 2 else LONG,
            "questions": ["Which one?"] * 10,
            "bands": [{"name": "Name:", "paragraph": list(PIECES) if t == 1 else LONG}
                      for _ in range(4)],
        }
    return tests


def to_toml(tests):
    s = lambda v: json.dumps(v, ensure_ascii=False)  # a JSON string is a TOML basic string
    text = lambda v: "[" + ", ".join(map(s, v)) + "]" if isinstance(v, list) else s(v)
    out = []
    for name, t in tests.items():
        out.append(f"[{name}]")
        out.append(f"instructions = {text(t['instructions'])}")
        out.append("questions = [" + ", ".join(map(s, t["questions"])) + "]")
        bands = ", ".join(f"{{ name = {s(b['name'])}, paragraph = {text(b['paragraph'])} }}"
                          for b in t["bands"])
        out.append(f"bands = [{bands}]")
    return "\n".join(out) + "\n"


class CheckFormTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def run_check(self, tests, code="en", breaks=FIXTURE_BREAKS, name=None):
        path = os.path.join(self.dir.name, name or f"tests_{code}.toml")
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(tests if isinstance(tests, str) else to_toml(tests))
        args = [sys.executable, CHECK] + (["--breaks", breaks] if breaks else []) + [path]
        r = subprocess.run(args, capture_output=True, text=True)
        return r.returncode, r.stdout, path

    def test_clean_content_passes(self):
        rc, out, path = self.run_check(content())
        self.assertEqual(rc, 0, out)
        self.assertEqual(out.strip(), f"{path}: clean")

    def test_each_breach_is_named_with_file_test_item_and_line(self):
        def question(t, r, q):
            return lambda c: c[f"test{t}"]["questions"].__setitem__(r - 1, q)

        def paragraph(t, b, p):
            return lambda c: c[f"test{t}"]["bands"][b - 1].__setitem__("paragraph", p)

        cases = [
            (question(2, 3, "Which one for him\nis best?"),
             "test2: question 3: line 1 ends with 'him'"),
            (question(3, 1, "Which one\nsuits HIM"),  # any case, the last line too
             "test3: question 1: line 2 ends with 'HIM'"),
            (paragraph(3, 2, "a\nyour secret\nweapon\nd\n\ne\nf\ng\nh"),
             "test3: band 2 paragraph: lines 2 and 3 split the fixed phrase 'secret weapon'"),
            (paragraph(4, 4, "k\nb\nc\nd\n\nhavai\nfişeklerden\ng\nh"),
             "test4: band 4 paragraph: lines 6 and 7 split the fixed phrase 'havai fişek*'"),
            (question(4, 10, "Which one\nreally ?"),
             "test4: question 10: line 2 has an ordinary space before '?'"),
            (paragraph(2, 1, "k\nb\nc\nwait for him\n\ne\nf\ng\nh"),  # a text of two pieces
             "test2: band 1 paragraph: line 4 ends with 'him'"),
            (paragraph(4, 3, "k\nb\nc\nd\n\ne\nf\ng\nlean on him"),
             "test4: band 3 paragraph: line 9 ends with 'him'"),
            (lambda c: c["test3"].__setitem__("instructions", "k\nb\nc\nd\n\nask him\nf\ng\nh"),
             "test3: instructions: line 6 ends with 'him'"),
        ]
        for mutate, expected in cases:
            with self.subTest(expected=expected):
                c = content()
                mutate(c)
                rc, out, path = self.run_check(c)
                self.assertEqual(rc, 1, out)
                self.assertIn(f"{path}: {expected}", out)

    def test_what_is_not_a_breach(self):
        c = content()
        c["test2"]["questions"][0] = "Is it for him?\nYes."           # a closed clause
        c["test2"]["questions"][1] = "Which one is himself\nnow?"     # a longer word
        c["test3"]["questions"][0] = "A secret weapon\nor two?"      # phrase on one line
        c["test3"]["questions"][1] = "Secret\nweaponry?"             # no stem: not the phrase
        c["test3"]["questions"][2] = "Which one\nreally\u00a0?"      # the no-break space
        c["test4"]["bands"][0]["paragraph"] = "havai fişeklerden\nb\nc\nd\n\ne\nf\ng\nh"
        c["test4"]["bands"][1]["paragraph"] = "k\nb\nc\nd\n\nstay with him\nf\ng\nh"  # allowed end
        rc, out, _ = self.run_check(c)
        self.assertEqual(rc, 0, out)

    def test_shipped_lists_catch_the_reported_breaks(self):
        cases = [
            ("it", "Quale pianta gli\nregaleresti?", "line 1 ends with 'gli'"),
            ("es", "¿Cómo pasarías un\ndomingo de lluvia?", "line 1 ends with 'un'"),
            ("fr", "Dans quelle tenue te\nsens-tu la plus belle\u00a0?", "line 1 ends with 'te'"),
            ("en", "What is your secret\nweapon?", "split the fixed phrase 'secret weapon'"),
            ("pt", "Mais que fogos de\nartifício?", "split the fixed phrase 'fogos de artifício'"),
            ("tr", "Havai\nfişekler mi?", "split the fixed phrase 'havai fişek*'"),
        ]
        for code, question, expected in cases:
            with self.subTest(code=code):
                c = content()
                c["test1"]["questions"][4] = question
                rc, out, path = self.run_check(c, code=code, breaks=None)
                self.assertEqual(rc, 1, out)
                self.assertIn(f"{path}: test1: question 5: ", out)
                self.assertIn(expected, out)

    def test_shipped_lists_catch_breaks_in_paragraphs_and_keep_their_exceptions(self):
        cases = [
            ("fr", "k\nb\nc\nIl te fait sourire et tu\n\npenses à lui\nf\ng\nh", "line 4 ends with 'tu'"),
            ("it", "k\nb\nc\nd\n\ntieni il tuo fuoco sotto\ncontrollo.\ng\nh", "line 6 ends with 'sotto'"),
            ("it", "k\nb\nLui è nei tuoi\npensieri.\n\ne\nf\ng\nh", "line 3 ends with 'tuoi'"),
            ("pt", "k\nb\nc\nas outras mulheres nem\n\npassam\nf\ng\nh", "line 4 ends with 'nem'"),
            ("tr", "Kalbin hâlâ özgür bir\nkuş gibi uçuyor.\nc\nd\n\ne\nf\ng\nh", "line 1 ends with 'bir'"),
            ("tr", "k\nb\nhavai fişeklerden daha\nönemli.\n\ne\nf\ng\nh", "line 3 ends with 'daha'"),
            ("en", "k\nb\nc\nd\n\nHis phone buzzes late\nat night.\ng\nh", "lines 6 and 7 split the fixed phrase 'late at night'"),
        ]
        for code, paragraph, expected in cases:
            with self.subTest(code=code, expected=expected):
                c = content()
                c["test3"]["bands"][1]["paragraph"] = paragraph
                rc, out, path = self.run_check(c, code=code, breaks=None)
                self.assertEqual(rc, 1, out)
                self.assertIn(f"{path}: test3: band 2 paragraph: {expected}", out)
        allowed = {
            "en": "but love hasn't moved in\nfor good.",
            "fr": "Tu as confiance en lui\net en toi.",
            "pt": "Dez rodadas, cada uma\ncom quatro imagens.",
            "tr": "Arada bir\nonu şaşırt.",
        }
        for code, lines in allowed.items():
            with self.subTest(code=code, allowed=lines):
                c = content()
                c["test3"]["bands"][1]["paragraph"] = lines + "\nc\nd\n\ne\nf\ng\nh"
                rc, out, _ = self.run_check(c, code=code, breaks=None)
                self.assertEqual(rc, 0, out)

    def test_broken_lists_and_names_are_named(self):
        broken = os.path.join(self.dir.name, "broken")
        os.makedirs(broken)
        with open(os.path.join(broken, "en.toml"), "w", encoding="utf-8") as fh:
            fh.write('line_end_words = "the"\nfixed_phrases = ["alone", "a b"]\nextra = 1\n'
                     'allowed_line_ends = ["moved in"]\n')
        rc, out, _ = self.run_check(content(), breaks=broken)
        self.assertEqual(rc, 1, out)
        lists = os.path.join(broken, "en.toml")
        self.assertIn(f"{lists}: line_end_words must be a list of texts", out)
        self.assertIn(f"{lists}: fixed_phrases entry 1 'alone' must be two or more words", out)
        self.assertIn(f"{lists}: unexpected key 'extra'", out)
        self.assertIn(f"{lists}: allowed_line_ends entry 1 'moved in' does not end with one of the "
                      "line_end_words", out)

        rc, out, _ = self.run_check(content(), code="xx", breaks=broken)
        self.assertEqual(rc, 1, out)
        self.assertIn(os.path.join(broken, "xx.toml") + ": cannot read the break lists", out)

        rc, out, path = self.run_check(content(), name="content.toml")
        self.assertEqual(rc, 1, out)
        self.assertIn(f"{path}: -: -: the name must be tests_<code>.toml", out)


if __name__ == "__main__":
    unittest.main()
