// The app's texts and looks on the real headless renderer with the shipped assets.
#include <gtest/gtest.h>

#include "core/app_context.h"
#include "data/languages.h"
#include "data/styles.h"
#include "platform/sdl/sdl_backend.h"

namespace vellaro {
namespace {

const std::string kAssets = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets";

sdl::SdlBackend& Backend() {
  static auto b = sdl::SdlBackend::Create({true, kAssets, {}});
  return *b;
}

// Which font draws which interface text, in every language.
std::string FontOf(const std::string& key, const std::string& code) {
  if (key == "txt_title_word2" || key == "txt_menu_description" || key.rfind("txt_menu_test", 0) == 0)
    return "fnt_texto";
  if (key == "txt_title_word3") return code == "tr" ? "fnt_titulo" : "fnt_chuli";
  return "fnt_titulo";
}

TEST(Glyphs, EveryCharacterOfEveryTextHasAGlyphInTheFontThatDrawsIt) {
  auto data = AppData::Load(kAssets);
  auto& b = Backend();
  for (auto c : kLanguages) {
    const std::string code(c);
    for (const auto& key : kInterfaceKeys) {
      if (key == "txt_share_message") continue;  // handed to the share sheet, never drawn
      std::string missing;
      EXPECT_TRUE(b.FontCovers(FontOf(key, code), data->texts.text(key, code), &missing))
          << key << " (" << code << ") lacks " << missing;
    }
    for (int t = 1; t <= 4; ++t) {
      const TestTexts& tt = data->content.get(t, code);
      std::string all = tt.instructions;
      for (const auto& q : tt.questions) all += q;
      for (size_t i = 0; i < 4; ++i) all += tt.band_names[i] + tt.band_paragraphs[i];
      std::string missing;
      EXPECT_TRUE(b.FontCovers("fnt_texto", all, &missing)) << "test" << t << " (" << code << ") lacks " << missing;
      // The test titles are drawn in the title font.
      EXPECT_TRUE(b.FontCovers("fnt_titulo", data->texts.text("txt_test_title" + std::to_string(t), code), &missing));
    }
  }
}

TEST(RealRender, HeaderRuleIsCrimsonAcross186AndWhiteAcross191) {
  auto& b = Backend();
  b.BeginFrame();
  header_rule(b);
  for (int x : {0, 150, 300, 599}) {
    EXPECT_EQ(b.PixelAt(x, 186), kThemeCrimson) << x;
    EXPECT_EQ(b.PixelAt(x, 191), kWhite) << x;
  }
  EXPECT_EQ(b.PixelAt(300, 180), kBlack);
  EXPECT_EQ(b.PixelAt(300, 196), kBlack);
}

TEST(RealRender, TitleFaceRunsFromWhiteAtTheTopToCrimsonAtTheBottom) {
  auto& b = Backend();
  b.BeginFrame();
  Pen pen;
  TextDraw face;
  face.text = "IIIIIIII";
  face.font = "fnt_titulo";
  face.x = 300;
  face.y = 500;
  face.xscale = face.yscale = 3;
  face.gradient = std::make_pair(kWhite, kThemeCrimson);
  b.Text(face);
  // The brightest ink near the top is near white; near the bottom it is near crimson.
  // The reddest-and-brightest pixel of a row (the middle of a stroke, not its edge).
  auto ink_row = [&](int y) {
    Color best{0, 0, 0};
    for (int x = 100; x < 500; ++x) {
      Color c = b.PixelAt(x, y);
      if (c.r > best.r) best = c;
    }
    return best;
  };
  int top = 0, bottom = 0;
  for (int y = 400; y < 600; ++y)
    if (ink_row(y).r > 60) {
      if (!top) top = y;
      bottom = y;
    }
  ASSERT_GT(bottom - top, 60);
  Color hi = ink_row(top + 4), lo = ink_row(bottom - 4);
  EXPECT_GT(hi.g, 200);
  EXPECT_LT(lo.g, 80);
  EXPECT_GT(lo.r, 140);
}

}  // namespace
}  // namespace vellaro
