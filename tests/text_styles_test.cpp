// The outlined, shadowed and ruled text looks, checked against a recording canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "data/styles.h"
#include "fake_platform.h"

namespace vellaro {
namespace {

using testing::RecordingCanvas;

// Eighteen copies in the outline colour go round the anchor, one every 360 / 18 = 20 degrees, and
// the text itself comes nineteenth so that it lies over them.
TEST(DrawTextOutline, RingsAtTheRightAnglesThenTheTextInTheRememberedColour) {
  RecordingCanvas c;
  Pen pen;
  pen.color = Color{10, 20, 30};
  draw_text_outline(c, pen, 100, 200, "Hi", 3, kThemeCrimson, 18, 1.1, 1.1, 0);
  auto t = c.texts();
  ASSERT_EQ(t.size(), 19u);
  for (int i = 0; i < 18; ++i) {
    // The ring starts at 45 degrees. Screen y grows downward, so the sine is subtracted and copy 0
    // lands up and to the right of the anchor.
    double a = (45 + 20 * i) * std::numbers::pi / 180;
    EXPECT_NEAR(t[i].text.x, 100 + 3 * std::cos(a), 1e-9) << i;
    EXPECT_NEAR(t[i].text.y, 200 - 3 * std::sin(a), 1e-9) << i;
    EXPECT_EQ(t[i].text.color, kThemeCrimson);
    EXPECT_EQ(t[i].text.xscale, 1.1);
  }
  // The first copy again in plain numbers: 3 * cos 45° = 2.12, so x is 100 + 2.12 and y is 200 -
  // 2.12. This holds even if the formula in the loop were changed along with the code.
  EXPECT_NEAR(t[0].text.x, 102.12, 0.005);
  EXPECT_NEAR(t[0].text.y, 197.88, 0.005);
  EXPECT_EQ(t[18].text.x, 100);
  EXPECT_EQ(t[18].text.y, 200);
  EXPECT_EQ(t[18].text.color, (Color{10, 20, 30}));
  // The ring's crimson must not stay in the caller's pen, or the next text drawn with it would
  // change colour.
  EXPECT_EQ(pen.color, (Color{10, 20, 30}));
}

TEST(DrawTextOutline, HashBreaksALineLikeNewline) {
  RecordingCanvas c;
  Pen pen;
  draw_text_outline(c, pen, 0, 0, "one#two", 3, kThemeCrimson, 18, 1, 1, 0);
  for (const auto& op : c.texts()) EXPECT_EQ(op.text.text, "one\ntwo");
}

// "#" breaks a line in the outlined and body styles only; the plain style draws it.
TEST(PlainText, OneCopyThatKeepsItsHash) {
  // One string holds both a "#" and a "\n", so the test shows that the hash passes through while
  // the real line break is kept.
  RecordingCanvas c;
  Pen pen;
  pen.font = "fnt_texto";
  pen.color = kBlack;
  plain_text(c, pen, 300, 330, "Test #1\nof four", 0.7);
  auto t = c.texts();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].text.text, "Test #1\nof four");
  EXPECT_EQ(t[0].text.color, kBlack);
}

TEST(TitleStyle, ThirtyNineDrawsRing1Copy1Ring2Copy2ThenTheGradientFace) {
  RecordingCanvas c;
  Pen pen;
  // The pen starts at left and top so that the centre and middle seen in every copy below must
  // come from the style itself.
  pen.halign = HAlign::left;
  pen.valign = VAlign::top;
  title_style(c, pen, 300, 100, "Başka bir\nuygulama dene", "fnt_titulo", 1.1, 4);
  auto t = c.texts();
  // 18 + 1 + 18 + 1 + 1 = 39: indices 0-17 are ring 1, 18 its copy, 19-36 ring 2, 37 its copy and
  // 38 the face.
  ASSERT_EQ(t.size(), 39u);
  for (size_t i = 0; i < t.size(); ++i) {
    const TextDraw& d = t[i].text;
    EXPECT_EQ(d.text, "Başka bir\nuygulama dene") << i;  // one block in every copy
    EXPECT_EQ(d.font, "fnt_titulo");
    EXPECT_EQ(d.halign, HAlign::center);
    EXPECT_EQ(d.valign, VAlign::middle);
    EXPECT_EQ(d.xscale, 1.1);
    bool ring = (i < 18) || (i >= 19 && i < 37);
    if (ring) { EXPECT_EQ(d.color, kThemeCrimson) << i; }
    if (i == 18 || i == 37) { EXPECT_EQ(d.color, kWhite) << i; }
    EXPECT_EQ(d.gradient.has_value(), i == 38) << i;
  }
  EXPECT_NEAR(t[0].text.x, 301 + 3 * std::cos(std::numbers::pi / 4), 1e-9);  // ring 1, radius 3
  EXPECT_EQ(t[18].text.x, 301);
  EXPECT_EQ(t[18].text.y, 101);
  // The last argument, 4, serves twice: it moves the second copy to 300 + 4 and is also the radius
  // of its ring. The first copy's offset of 1 and radius of 3 are not taken from it.
  EXPECT_NEAR(t[19].text.x, 304 + 4 * std::cos(std::numbers::pi / 4), 1e-9);  // ring 2, radius 4
  EXPECT_EQ(t[37].text.x, 304);
  EXPECT_EQ(t[37].text.y, 104);
  // The face falls exactly on copy 1 and, being drawn last, lies over both rings.
  EXPECT_EQ(t[38].text.x, 301);
  EXPECT_EQ(t[38].text.y, 101);
  EXPECT_EQ(t[38].text.gradient->first, kWhite);
  EXPECT_EQ(t[38].text.gradient->second, kThemeCrimson);
  EXPECT_EQ(t[38].text.alpha, 1);
}

TEST(TitleStyle, RingOffsetThreeAndTheFaceKeepsHashLiteral) {
  RecordingCanvas c;
  Pen pen;
  title_style(c, pen, 300, 245, "a#b", "fnt_titulo", 0.9, 3);
  auto t = c.texts();
  // With a last argument of 3 the second copy moves to 300 + 3.
  EXPECT_EQ(t[37].text.x, 303);
  EXPECT_EQ(t[0].text.text, "a\nb");
  EXPECT_EQ(t[38].text.text, "a#b");  // the face breaks at "\n" only
}

TEST(BodyStyle, VariantsAndTheResultScreensInterleavedOrder) {
  RecordingCanvas c;
  Pen pen;
  pen.halign = HAlign::left;
  pen.valign = VAlign::top;
  // Each pass draws every item before the next pass starts, so no item's shadow can fall on
  // another's face. The passes are offset by +2, +3, 0 and -1.
  body_style(c, pen, {{120, 220, "Name:"}, {120, 290, "Para#graph"}}, 0.6, kShadowDouble,
             kFaceDouble);
  auto t = c.texts();
  ASSERT_EQ(t.size(), 8u);
  struct Want {
    double x, y;
    Color c;
    const char* text;
  } want[] = {{122, 222, kBlack, "Name:"}, {122, 292, kBlack, "Para\ngraph"},
              {123, 223, kBlack, "Name:"}, {123, 293, kBlack, "Para\ngraph"},
              {120, 220, kWhite, "Name:"}, {120, 290, kWhite, "Para\ngraph"},
              {119, 219, kWhite, "Name:"}, {119, 289, kWhite, "Para\ngraph"}};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(t[i].text.x, want[i].x) << i;
    EXPECT_EQ(t[i].text.y, want[i].y) << i;
    EXPECT_EQ(t[i].text.color, want[i].c) << i;
    EXPECT_EQ(t[i].text.text, want[i].text) << i;
    // Unlike the title, the body keeps the alignment of the caller's pen.
    EXPECT_EQ(t[i].text.halign, HAlign::left);
    EXPECT_EQ(t[i].text.valign, VAlign::top);
  }
  // Emptied so that the indices below count from the second call.
  c.ops.clear();
  body_style(c, pen, 300, 940, "3/10", 0.6, kShadow2, kFace0);
  // The single variants give one shadow at 300 + 2 and one white face.
  ASSERT_EQ(c.texts().size(), 2u);
  EXPECT_EQ(c.texts()[0].text.x, 302);
  EXPECT_EQ(c.texts()[1].text.color, kWhite);
}

TEST(HeaderRule, WhiteThenCrimsonAcrossTheWidth) {
  RecordingCanvas c;
  header_rule(c);
  ASSERT_EQ(c.ops.size(), 2u);
  EXPECT_EQ(c.ops[0].op, "line");
  EXPECT_EQ(c.ops[0].color, kWhite);
  EXPECT_EQ(c.ops[0].width, 4);
  EXPECT_EQ(c.ops[0].y1, 191);
  EXPECT_EQ(c.ops[0].y2, 191);
  // Both lines start one unit left of the screen, so the stroke's end does not show at the edge.
  EXPECT_EQ(c.ops[0].x1, -1);
  EXPECT_EQ(c.ops[0].x2, 600);
  EXPECT_EQ(c.ops[1].color, kThemeCrimson);
  EXPECT_EQ(c.ops[1].width, 5);
  EXPECT_EQ(c.ops[1].y1, 186);
  EXPECT_EQ(c.ops[1].x1, -1);
}

}  // namespace
}  // namespace vellaro
