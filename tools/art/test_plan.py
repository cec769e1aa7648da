#!/usr/bin/python3
"""Checks of the picture plan reader: a card entry that cannot be drawn as written stops the
run with one line naming the file, the test and the picture."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import data  # noqa: E402
from common import ArtError  # noqa: E402

PLAN = os.path.join(HERE, "pictures.toml")
# The entry the cases rewrite: test 2 picture 20.
LINE = 'img20 = { emoji = "1F469-200D-2764-FE0F-200D-1F48B-200D-1F468", label = "kiss under fireworks", ' \
       'cover = "fireworks" }'


class PlanEntries(unittest.TestCase):
    def load_with(self, entry):
        with open(PLAN, encoding="utf-8") as fh:
            text = fh.read()
        self.assertEqual(text.count(LINE), 1, "the plan no longer holds the entry these cases rewrite")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "pictures.toml")
            with open(path, "w", encoding="utf-8") as fh:
                fh.write(text.replace(LINE, entry))
            return data.load_pictures(path), path

    def test_the_plan_as_committed_loads_with_its_second_emoji_and_recolour(self):
        plan, _ = self.load_with(LINE)
        self.assertEqual(plan[(2, 20)].cover, "fireworks")
        self.assertEqual(plan[(4, 18)].second, "270A")
        self.assertIsNotNone(plan[(3, 3)].recolour)

    def test_bad_entries_are_named(self):
        cases = [
            ('img20 = { emoji = "1F386", label = "x", cover = "held" }', "second is given with"),
            ('img20 = { emoji = "1F386", label = "x", cover = "sparkles", second = "1F48F" }',
             "second is given with"),
            ('img20 = { emoji = "1F386", label = "x", second = "1F48F" }', "second is given with"),
            ('img20 = { emoji = "1F386", label = "x", cover = "held", second = "1F600-1F600" }',
             "second: the emoji font has no single glyph"),
            ('img20 = { emoji = "1F386", label = "x", cover = "held", second = 7 }',
             "second must be a string"),
            ('img20 = { emoji = "1F386", label = "x", recolour = [10, 20] }', "recolour must be"),
            ('img20 = { emoji = "1F386", label = "x", recolour = [10, 400, 90] }', "recolour must be"),
            ('img20 = { emoji = "1F386", label = "x", recolour = ["red", 20, 90] }', "recolour must be"),
            ('img20 = { emoji = "1F386", label = "x", cover = "glitter" }', "cover 'glitter' is not one of"),
            ('img20 = { emoji = "1F386", label = "x", tint = 3 }', "unknown keys tint"),
        ]
        for entry, message in cases:
            with self.subTest(entry=entry):
                with self.assertRaises(ArtError) as caught:
                    self.load_with(entry)
                text = str(caught.exception)
                self.assertIn(message, text)
                self.assertIn("pictures.toml: [test2] img20", text)
                self.assertNotIn("\n", text)


if __name__ == "__main__":
    unittest.main()
