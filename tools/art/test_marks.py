#!/usr/bin/python3
"""Checks of the stray-mark checks: a speck planted in an emoji layer is removed by the
pipeline and, when it gets through, named with its card; a card written to disk with a mark
in its border band, or with drawing reaching into it, is refused with the card named."""

import os
import sys
import tempfile
import unittest
from unittest import mock

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import cards  # noqa: E402
import marks  # noqa: E402
import selfcheck  # noqa: E402
from common import emoji, save_png  # noqa: E402

MOON = "1F319"  # its hollow, upper left, is empty: room to plant a speck far from the body


def with_dot(layer, box, alpha=255):
    out = layer.copy()
    ImageDraw.Draw(out).rectangle(box, fill=(250, 200, 40, alpha))
    return out


class EmojiSpecks(unittest.TestCase):
    def test_a_planted_speck_is_found_and_cleaned_and_real_details_are_kept(self):
        moon = emoji(MOON)
        self.assertEqual(marks.specks(moon), [], "the font's moon, as the pipeline gives it")
        specked = with_dot(moon, (20, 20, 22, 22))
        self.assertEqual(marks.specks(specked), [(20, 20, 9)])
        self.assertEqual(marks.specks(marks.clean(specked)), [])
        # Edge dust (alpha at the floor) goes; a detail above the speck size stays.
        dusty = marks.clean(with_dot(moon, (20, 20, 22, 22), alpha=marks.ALPHA_FLOOR))
        self.assertEqual(dusty.getpixel((21, 21))[3], 0)
        detail = marks.clean(with_dot(moon, (20, 20, 23, 23)))
        self.assertEqual(detail.getpixel((21, 21))[3], 255)

    def test_a_speck_that_reaches_a_card_is_named_with_the_card(self):
        specked = with_dot(emoji(MOON), (20, 20, 22, 22))
        faults = []
        with mock.patch.object(cards, "emoji", lambda codepoints: specked):
            cards.make_card(2, 34, MOON, faults=faults)
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("spr_test2_img34", faults[0])
        self.assertIn("detached speck of 9 px", faults[0])


class BorderBand(unittest.TestCase):
    """Cards written as the generator writes them, read back as the self-check reads them."""

    def faults_of(self, card, quantize=True):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "card.png")
            if quantize:
                save_png(card, path, quantize=True)
            else:
                card.save(path)
            im = Image.open(path).convert("RGBA")
        return selfcheck.band_faults("spr_test2_img34.png", im, 2, 34)

    def test_the_card_as_drawn_has_nothing_in_its_band(self):
        self.assertEqual(self.faults_of(cards.make_card(2, 34, MOON)), [])

    def test_planted_marks_and_edge_touches_are_refused_with_the_card_named(self):
        def dot(card):
            ImageDraw.Draw(card).rectangle((12, 60, 13, 61), fill=(250, 200, 40, 255))

        def faint_dash(card):  # fainter than the remnants a phone showed: 20 levels off
            r, g, b, a = card.getpixel((63, 8))
            ImageDraw.Draw(card).line((60, 8, 66, 8), fill=(r, g, max(0, b - 20), a))

        def stroke_to_edge(card):  # drawing from the picture out to the border
            ImageDraw.Draw(card).line((80, 80, 150, 80), fill=(120, 40, 90, 255), width=3)

        cases = [(dot, "a mark in the border band apart from the picture, at (12, 60), 4 px"),
                 (faint_dash, "a mark in the border band apart from the picture, at (60, 8)"),
                 (stroke_to_edge, "the drawing reaches the border band")]
        for plant, message in cases:
            with self.subTest(plant=plant.__name__):
                card = cards.make_card(2, 34, MOON)
                plant(card)
                faults = self.faults_of(card)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("spr_test2_img34.png: "), faults[0])
                self.assertIn(message, faults[0])

    def test_dots_scattered_by_error_diffusion_are_marks(self):
        # Pillow's libimagequant path diffuses the error, as the cards were once written.
        card = cards.make_card(2, 34, MOON)
        dithered = card.quantize(256, method=Image.Quantize.LIBIMAGEQUANT).convert("RGBA")
        faults = self.faults_of(dithered, quantize=False)
        self.assertEqual(sum("apart from the picture" in f for f in faults), selfcheck.MARKS_NAMED, faults)
        self.assertTrue(any("more mark(s) in the border band" in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
