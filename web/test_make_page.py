"""The page maker puts the page's words inside an inline script: whatever they hold, they stay
data in that script (no "</script>" breakout, no HTML comment, no line separator)."""
import json
import re
import sys
import unittest
from html.parser import HTMLParser
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_page  # noqa: E402

HOSTILE = [
    "</script><script>alert(1)</script>",
    "</SCRIPT >",
    "<!-- <script>",
    "a & b &amp; c",
    "line\u2028separator\u2029paragraph",
    "\"quotes\" and \\ backslash",
]


class Scripts(HTMLParser):
    """Every <script> element of a page: its attributes and its text."""

    def __init__(self):
        super().__init__()
        self.scripts, self._in = [], None

    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self._in = {"attrs": dict(attrs), "text": ""}
            self.scripts.append(self._in)

    def handle_endtag(self, tag):
        if tag == "script":
            self._in = None

    def handle_data(self, data):
        if self._in is not None:
            self._in["text"] += data


def scripts_of(page):
    parser = Scripts()
    parser.feed(page)
    parser.close()
    return parser.scripts


class PageTextsInTheScript(unittest.TestCase):
    def setUp(self):
        self.template = (Path(__file__).resolve().parent / "index.html").read_text(encoding="utf-8")

    def test_hostile_texts_stay_data(self):
        texts = {"loading": {lang: text for lang, text in zip(make_page.LANGUAGES, HOSTILE)}}
        files = {"vellaro.js": {"url": "vellaro.<x>.js", "size": 1}}
        page = make_page.fill_page(self.template, texts, files)
        self.assertEqual(len(scripts_of(page)), len(scripts_of(self.template)))
        inline = [s["text"] for s in scripts_of(page) if "PAGE_TEXTS" in s["text"]]
        self.assertEqual(len(inline), 1)
        for c in "<>&\u2028\u2029":
            self.assertNotIn(c, inline[0].split("PAGE_TEXTS = ", 1)[1])
        found = re.search(r"var PAGE_TEXTS = (.*);\n\s*var PAGE_FILES = (.*);\n", inline[0])
        self.assertIsNotNone(found)
        self.assertEqual(json.loads(found.group(1)), texts)
        self.assertEqual(json.loads(found.group(2)), files)

    def test_plain_texts_are_written_as_they_are(self):
        self.assertEqual(make_page.script_json({"a": "Cargando… ü"}), '{"a": "Cargando… ü"}')


if __name__ == "__main__":
    unittest.main()
