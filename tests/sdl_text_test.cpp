// Headless text drawing: where a copy's ink lies for each alignment, scale, colour and gradient,
// and which characters the three fonts hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/text/text_renderer.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

// Draws text into a backend with no visible window, then reads the pixels back and measures where
// the ink landed and how bright it is. SetUp gives each test a backend of its own with a frame
// already open. A test builds its request with Copy, changes fields such as colour, angle or
// gradient, draws it, and measures it with InkBox or StrongestInRow. Tests that measure the same
// area twice open a new frame in between, so the second box holds only the second drawing. The
// last tests leave pixel positions aside and check glyph ids, languages and character coverage.
struct Box {
  // Starts inside out, so the first inked pixel sets all four edges through min and max. Pixel
  // columns are never negative, so right staying at -1 is enough to mean that nothing was found.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
  bool empty() const { return right < 0; }
  // Dividing by 2.0 keeps the half pixel: columns 10 to 13 have their centre at 11.5.
  double cx() const { return (left + right) / 2.0; }
  double cy() const { return (top + bottom) / 2.0; }
  // Both edges count, hence the +1: columns 10 to 13 are 4 wide. On an empty box the result is a
  // large negative number, so test empty() first.
  int w() const { return right - left + 1; }
  int h() const { return bottom - top + 1; }
};

// Takes the largest channel, not the average, so that a dark but saturated colour still counts as
// ink: crimson (170, 13, 73) gives 170, well over InkBox's limit of 60.
int Ink(Color c) { return std::max({c.r, c.g, c.b}); }

class SdlTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = SdlBackend::Create({true, assets_.path(), {}});
    backend_->BeginFrame();
  }

  // The box of every pixel brighter than a faint edge, within rows y0..y1.
  Box InkBox(int y0 = 0, int y1 = SdlBackend::kHeight - 1) {
    Box b;
    // Both end rows are included. Limiting the rows lets two copies drawn in one frame, or the
    // lines of one block, be measured apart.
    for (int y = y0; y <= y1; ++y)
      for (int x = 0; x < SdlBackend::kWidth; ++x)
        if (Ink(backend_->PixelAt(x, y)) > 60) {
          b.left = std::min(b.left, x), b.right = std::max(b.right, x);
          b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
  }

  // The most strongly inked pixel of row y (a glyph's stem, full coverage).
  Color StrongestInRow(int y) {
    // The comparison below is strict, so a row with nothing brighter gives back kBlack, and among
    // equal pixels the leftmost wins.
    Color best = kBlack;
    for (int x = 0; x < SdlBackend::kWidth; ++x) {
      const Color c = backend_->PixelAt(x, y);
      if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
    }
    return best;
  }

  // Sets only what the tests have in common. Angle, opacity, colour and gradient keep the defaults
  // of TextDraw unless a test changes them afterwards.
  static TextDraw Copy(std::string text, std::string font, double x, double y, double scale, HAlign h,
                       VAlign v) {
    TextDraw t;
    t.text = std::move(text);
    t.font = std::move(font);
    t.x = x, t.y = y;
    t.xscale = t.yscale = scale;
    t.halign = h;
    t.valign = v;
    return t;
  }

  // Declared before backend_, so it is destroyed after it and the asset folder object outlives the
  // backend that was given its path.
  testing::TempAssets assets_;
  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlTextTest, CentreMiddleCopyIsCentredOnItsAnchor) {
  backend_->Text(Copy("Hello", "fnt_texto", 300, 540, 1, HAlign::center, VAlign::middle));
  const Box b = InkBox();
  ASSERT_FALSE(b.empty());
  EXPECT_NEAR(b.cx(), 300, 3);
  EXPECT_NEAR(b.cy(), 540, 8);  // ink sits a little off the line's middle (ascenders, no descenders)
  // Keeps a mere speck of ink at the anchor from passing as a centred word.
  EXPECT_GT(b.w(), 60);
}

TEST_F(SdlTextTest, LeftTopCopyStartsAtItsAnchor) {
  backend_->Text(Copy("Hello", "fnt_texto", 120, 220, 1, HAlign::left, VAlign::top));
  const Box b = InkBox();
  ASSERT_FALSE(b.empty());
  // Ink may begin a few pixels to the right, because a glyph has its own side margin, but must not
  // spill over to the left of the anchor.
  EXPECT_GE(b.left, 120);
  EXPECT_LE(b.left, 126);
  EXPECT_GT(b.top, 220);  // the line's top is above the ascenders
  EXPECT_LE(b.top, 236);
}

TEST_F(SdlTextTest, EachLineOfACentredBlockIsCentred) {
  // Three lines of different widths, middle of the block on the anchor.
  backend_->Text(Copy("HH\nHHHHHH\nHHHH", "fnt_titulo", 300, 540, 1, HAlign::center, VAlign::middle));
  const Box all = InkBox();
  ASSERT_FALSE(all.empty());
  EXPECT_NEAR(all.cy(), 540, 6);
  // Every letter is an H, so all lines have the same ink height and equal thirds separate them as
  // long as the letters are no taller than the line spacing. With 150 rows of ink each band gets
  // 50; rows left over by the integer division go to the last band.
  const int third = all.h() / 3;
  const Box lines[] = {InkBox(all.top, all.top + third - 1), InkBox(all.top + third, all.top + 2 * third - 1),
                       InkBox(all.top + 2 * third, all.bottom)};
  for (const Box& l : lines) {
    ASSERT_FALSE(l.empty());
    EXPECT_NEAR(l.cx(), 300, 2);
  }
  // Widths grow by one advance per letter: 6 letters minus 2 is twice 4 letters minus 2.
  EXPECT_NEAR(lines[1].w() - lines[0].w(), 2.0 * (lines[2].w() - lines[0].w()), 3);
  // Without this, three lines of equal width would satisfy the proportion above, as both
  // differences would be zero.
  EXPECT_GT(lines[2].w(), lines[0].w() + 40);
  // Evenly spaced lines.
  EXPECT_NEAR(lines[1].top - lines[0].top, lines[2].top - lines[1].top, 1);
}

TEST_F(SdlTextTest, EachLineOfALeftBlockStartsAtTheAnchor) {
  backend_->Text(Copy("HHHHHH\nHH", "fnt_texto", 120, 290, 0.6, HAlign::left, VAlign::top));
  const Box all = InkBox();
  ASSERT_FALSE(all.empty());
  const Box first = InkBox(all.top, all.top + all.h() / 2 - 1), second = InkBox(all.top + all.h() / 2, all.bottom);
  EXPECT_NEAR(first.left, second.left, 1);
  EXPECT_GE(first.left, 120);
  EXPECT_LE(first.left, 124);
  // Six letters span five advances plus one glyph's ink, two letters one advance plus the same
  // ink, so the first line must be more than double the second.
  EXPECT_GT(first.w(), 2 * second.w());
}

TEST_F(SdlTextTest, ScaleTwoIsAboutTwiceAsTall) {
  for (const char* font : {"fnt_titulo", "fnt_texto", "fnt_chuli"}) {
    SCOPED_TRACE(font);
    // Each font needs a new frame, or the ink of the font before would widen both boxes.
    backend_->BeginFrame();
    backend_->Text(Copy("Hello", font, 300, 300, 0.5, HAlign::center, VAlign::middle));
    // The copies are anchored at rows 300 and 800, so a split at row 540 measures each alone
    // though they share a frame.
    const Box one = InkBox(0, 539);
    backend_->Text(Copy("Hello", font, 300, 800, 1, HAlign::center, VAlign::middle));
    const Box two = InkBox(540, SdlBackend::kHeight - 1);
    ASSERT_FALSE(one.empty());
    ASSERT_FALSE(two.empty());
    // The slack allows ratios from 1.85 to 2.15, since edges land on whole pixels at both sizes.
    EXPECT_NEAR(static_cast<double>(two.h()) / one.h(), 2.0, 0.15);
    EXPECT_NEAR(static_cast<double>(two.w()) / one.w(), 2.0, 0.15);
  }
}

TEST_F(SdlTextTest, SolidCopyIsDrawnInItsColourAndOpacity) {
  TextDraw t = Copy("HHH", "fnt_titulo", 300, 300, 1.3, HAlign::center, VAlign::middle);
  t.color = kThemeCrimson;
  backend_->Text(t);
  t.y = 700;
  t.color = kWhite;
  t.alpha = 0.5;
  backend_->Text(t);
  const Box crimson = InkBox(0, 539), faint = InkBox(540, SdlBackend::kHeight - 1);
  // The middle row cuts through the upright stems of the H, where a pixel is fully covered and
  // shows the colour without edge blending.
  const Color c = StrongestInRow(static_cast<int>(crimson.cy()));
  const Color w = StrongestInRow(static_cast<int>(faint.cy()));
  EXPECT_NEAR(c.r, 170, 3);
  EXPECT_NEAR(c.g, 13, 3);
  EXPECT_NEAR(c.b, 73, 3);
  // White at half opacity over black is 255 * 0.5 = 127.5, so about 128; equal red and blue show
  // that no tint crept in.
  EXPECT_NEAR(w.r, 128, 3);
  EXPECT_EQ(w.r, w.b);
}

TEST_F(SdlTextTest, GradientFaceRunsFromWhiteAtTheTopToCrimsonAtTheBottom) {
  TextDraw t = Copy("HIH", "fnt_titulo", 300, 540, 2, HAlign::center, VAlign::middle);
  t.color = kBlack;  // the gradient replaces the colour
  t.gradient = std::pair{kWhite, kThemeCrimson};
  backend_->Text(t);
  const Box b = InkBox();
  ASSERT_FALSE(b.empty());
  // Two rows in from each end avoids the soft edge rows, whose partial coverage would darken the
  // colour.
  const Color top = StrongestInRow(b.top + 2), bottom = StrongestInRow(b.bottom - 2);
  // Green tells the two ends apart best: it runs from 255 in white to 13 in crimson, while red
  // only drops to 170.
  EXPECT_GT(top.g, 180) << "near the top: " << top.r << "," << top.g << "," << top.b;
  EXPECT_GT(top.r, 220);
  EXPECT_GT(bottom.r, 150) << "near the bottom: " << bottom.r << "," << bottom.g << "," << bottom.b;
  EXPECT_LT(bottom.g, 80);
  EXPECT_GT(bottom.b, bottom.g);
  // Monotonic on the way down: green falls row by row.
  int last_g = 256;
  // Samples every sixth row. last_g starts above any channel value so the first sample passes,
  // then follows each sample, so the slack of 2 applies per step and not to the whole run.
  for (int y = b.top + 2; y < b.bottom - 1; y += 6) {
    const Color c = StrongestInRow(y);
    EXPECT_LE(c.g, last_g + 2) << "row " << y;
    last_g = c.g;
  }
}

TEST_F(SdlTextTest, GradientSpansTheWholeBlockNotEachLine) {
  TextDraw t = Copy("HH\nHH", "fnt_titulo", 300, 540, 1.5, HAlign::center, VAlign::middle);
  t.gradient = std::pair{kWhite, kThemeCrimson};
  backend_->Text(t);
  const Box b = InkBox();
  const Box first = InkBox(b.top, static_cast<int>(b.cy()));
  const Color upper = StrongestInRow(first.top + 1);
  const Color lower = StrongestInRow(b.bottom - 1);
  EXPECT_GT(upper.g, 170);
  EXPECT_LT(lower.g, 60);
}

TEST_F(SdlTextTest, RotatedCopyTurnsAroundItsAnchor) {
  TextDraw t = Copy("HHHHHH", "fnt_texto", 300, 540, 1, HAlign::center, VAlign::middle);
  t.angle = 90;
  backend_->Text(t);
  const Box b = InkBox();
  ASSERT_FALSE(b.empty());
  EXPECT_GT(b.h(), 2 * b.w());
  // The tolerances of the unrotated centre test change places here: the ink's offset from the
  // line's middle now lies sideways, so x gets 8 and y gets 3.
  EXPECT_NEAR(b.cx(), 300, 8);
  EXPECT_NEAR(b.cy(), 540, 3);
}

TEST_F(SdlTextTest, UnknownFontAndEmptyTextDrawNothing) {
  backend_->Text(Copy("Hello", "fnt_nothing", 300, 540, 1, HAlign::center, VAlign::middle));
  backend_->Text(Copy("", "fnt_texto", 300, 540, 1, HAlign::center, VAlign::middle));
  backend_->Text(Copy("\n\n", "fnt_texto", 300, 540, 1, HAlign::center, VAlign::middle));
  // One check covers all three calls, since they draw into the same frame. The last text has lines
  // but no glyphs.
  EXPECT_TRUE(InkBox().empty());
}

TEST_F(SdlTextTest, CachedAndUncachedPathsPutInkInTheSamePlace) {
  const TextDraw t = Copy("Ama\nmucho", "fnt_chuli", 300, 300, 0.5, HAlign::center, VAlign::middle);
  backend_->Text(t);
  const Box cached = InkBox();
  // Clears the way for the second path; otherwise the box would still hold the first drawing and
  // the comparison would prove nothing.
  backend_->BeginFrame();
  backend_->TextUncached(t);
  const Box uncached = InkBox();
  EXPECT_NEAR(cached.left, uncached.left, 1);
  EXPECT_NEAR(cached.right, uncached.right, 1);
  EXPECT_NEAR(cached.top, uncached.top, 1);
  EXPECT_NEAR(cached.bottom, uncached.bottom, 1);
}

TEST_F(SdlTextTest, FontsHoldEveryAccentedAndTurkishLetter) {
  const std::string letters =
      "¿ ¡ ´ ’ À Â Ç È É Ê Ö à á â ã ç è é ê ì í î ò ó ô õ ö ù ú û ü ğ İ ı Ş ş \u00A0";
  for (const char* font : {"fnt_titulo", "fnt_texto", "fnt_chuli"}) {
    std::string missing;
    // The line break inside the list must not be reported as a missing character, as drawn texts
    // may contain several lines.
    EXPECT_TRUE(backend_->FontCovers(font, letters + "\nAZaz09?!.,:;'\"()-", &missing)) << font << ": " << missing;
  }
}

// Lato (fnt_texto) joins "fi" into one glyph that has no dot over the i; its Turkish forms
// leave the ligature out, so Turkish "fişek" keeps the dot.
TEST_F(SdlTextTest, TurkishFiKeepsTheGlyphOfIWithItsDotAndEnglishKeepsTheLigature) {
  TextRenderer text(assets_.path());
  const auto none = text.ShapedGlyphIds("fnt_texto", "fi");
  ASSERT_EQ(none.size(), 1u) << "the font's standard ligature, taken with no language";
  text.SetLanguage("tr");
  // Each letter is shaped alone under Turkish to learn its own glyph id. Finding exactly these two
  // ids for "fi" shows both that the letters stay apart and that the i is the ordinary one.
  const unsigned f = text.ShapedGlyphIds("fnt_texto", "f").at(0), i = text.ShapedGlyphIds("fnt_texto", "i").at(0);
  EXPECT_EQ(text.ShapedGlyphIds("fnt_texto", "fi"), (std::vector<unsigned>{f, i}))
      << "the i of Turkish \"fi\" is the dotted i itself";
  text.SetLanguage("en");
  EXPECT_EQ(text.ShapedGlyphIds("fnt_texto", "fi"), none) << "English keeps the ligature";
  // In both fonts Turkish text is drawn in (fnt_chuli never is): each letter of "filizleniyor"
  // and "fişek" a glyph of its own; English shaped as with no language.
  for (const char* font : {"fnt_titulo", "fnt_texto"})
    for (const std::string word : {"filizleniyor", "fişek"}) {
      text.SetLanguage("");
      const auto unset = text.ShapedGlyphIds(font, word);
      text.SetLanguage("tr");
      // Counts letters, not bytes: "fişek" has 5 letters although its ş takes two bytes in UTF-8.
      EXPECT_EQ(text.ShapedGlyphIds(font, word).size(), word == "fişek" ? 5u : 12u) << font << " " << word;
      text.SetLanguage("en");
      EXPECT_EQ(text.ShapedGlyphIds(font, word), unset) << font << " " << word;
    }
}

// The language reaches the drawn pixels: "fi" drawn after SetTextLanguage("tr") differs from the
// English one, while a word with no ligature is drawn the same in both.
TEST_F(SdlTextTest, TheTextLanguageChangesOnlyWhatTheLanguageShapesDifferently) {
  // Returns the ink of a 300 by 280 area around the anchor, row by row, so two drawings can be
  // compared pixel for pixel. The language is set before drawing, because it decides the shaping.
  auto pixels = [&](const char* language, const char* word) {
    backend_->BeginFrame();
    backend_->SetTextLanguage(language);
    backend_->Text(Copy(word, "fnt_texto", 300, 540, 3, HAlign::center, VAlign::middle));
    std::vector<int> out;
    for (int y = 400; y < 680; ++y)
      for (int x = 150; x < 450; ++x) out.push_back(Ink(backend_->PixelAt(x, y)));
    return out;
  };
  const auto en = pixels("en", "fi"), tr = pixels("tr", "fi");
  EXPECT_NE(en, tr);
  // Would fail if a picture kept from the Turkish drawing were used again for the same text.
  EXPECT_EQ(pixels("en", "fi"), en) << "a change back to English draws the ligature again";
  EXPECT_EQ(pixels("tr", "fa"), pixels("en", "fa"));
}

TEST_F(SdlTextTest, FontCoversNamesTheCharactersAFontLacks) {
  for (const char* font : {"fnt_titulo", "fnt_texto", "fnt_chuli"}) {
    std::string missing;
    EXPECT_FALSE(backend_->FontCovers(font, "a中b中", &missing)) << font;
    EXPECT_NE(missing.find("U+4E2D"), std::string::npos) << missing;
    // The first and last find meet only when the code point occurs once, though the text holds the
    // character twice.
    EXPECT_EQ(missing.find("U+4E2D"), missing.rfind("U+4E2D")) << "listed once: " << missing;
  }
  std::string missing;
  // 0xC3 opens a two-byte UTF-8 sequence, and the text ends before its second byte.
  EXPECT_FALSE(backend_->FontCovers("fnt_texto", "ok\xC3", &missing));
  EXPECT_NE(missing.find("UTF-8"), std::string::npos) << missing;
  EXPECT_FALSE(backend_->FontCovers("fnt_nothing", "a", &missing));
  EXPECT_NE(missing.find("fnt_nothing"), std::string::npos) << missing;
}

}  // namespace
}  // namespace vellaro::sdl
