// Headless drawing: pictures, shapes and their opacity, read back pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/pictures/contact_sheet.h"
#include "platform/sdl/sdl_backend.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

using testing::Rgba;
using testing::TempAssets;

// Each channel within `tol` of the expected one.
::testing::AssertionResult Near(Color got, Color want, int tol = 3) {
  // Channels are compared one by one, so errors do not add up, and opacity is not looked at. The
  // default of 3 leaves room for rounding in blends; callers pass 0 where the colour must be
  // exact.
  if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "), want ("
                                       << want.r << "," << want.g << "," << want.b << ")";
}

class SdlDrawTest : public ::testing::Test {
 protected:
  // The pictures have to be on disk before Create, which requires them. The frame is left open, so
  // each test can draw at once and read pixels without ending it.
  void SetUp() override {
    assets_.SolidPng("spr_box", 20, 10, {220, 30, 40, 255});
    // Left half opaque green, right half fully transparent.
    assets_.Png("spr_half", 8, 8, [](int x, int) { return x < 4 ? Rgba{0, 200, 0, 255} : Rgba{0, 0, 0, 0}; });
    backend_ = SdlBackend::Create({true, assets_.path(), {"spr_box", "spr_half"}});
    backend_->BeginFrame();
  }

  // Declared before the backend so that it is destroyed after it: the folder outlives the backend
  // that was opened on it.
  TempAssets assets_;
  std::unique_ptr<SdlBackend> backend_;
};

TEST_F(SdlDrawTest, PictureIsCentredOnItsPositionAtItsScale) {
  backend_->Sprite("spr_box", 100, 200, 2, 3, 1);  // 40×30 around (100, 200): x 80..119, y 185..214
  const Color red{220, 30, 40};
  // The far edges are exclusive: 100 + 20 = 120 is the first column outside and 200 + 15 = 215 the
  // first row. The probes take the four corner pixels inside, the centre and neighbours just
  // outside.
  struct Probe {
    int x, y;
    bool inside;
  } probes[] = {{80, 185, true},   {119, 185, true},  {80, 214, true},  {119, 214, true},
                {100, 200, true},  {79, 200, false},  {120, 200, false}, {100, 184, false},
                {100, 215, false}, {79, 184, false}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(::testing::Message() << "pixel " << p.x << "," << p.y);
    EXPECT_TRUE(Near(backend_->PixelAt(p.x, p.y), p.inside ? red : kBlack));
  }
  ASSERT_TRUE(backend_->Size("spr_box").has_value());
  EXPECT_EQ(backend_->Size("spr_box")->w, 20);
  EXPECT_EQ(backend_->Size("spr_box")->h, 10);
  // An unknown name gives no size at all, not a size of zero.
  EXPECT_FALSE(backend_->Size("spr_nothing").has_value());
}

TEST_F(SdlDrawTest, PictureOpacityAndTransparencyBlendOverWhatIsBelow) {
  backend_->Rect(0, 0, 600, 100, kWhite, 1);
  backend_->Sprite("spr_box", 50, 50, 1, 1, 0.5);  // opaque picture at half opacity
  backend_->Sprite("spr_half", 300, 50, 4, 4, 1);  // 32×32 from x 284: green 284..299, clear 300..315
  // Half of the picture plus half of the white below: (220 + 255) / 2 is 237.5, (30 + 255) / 2 is
  // 142.5 and (40 + 255) / 2 is 147.5.
  EXPECT_TRUE(Near(backend_->PixelAt(50, 50), {238, 142, 148}, 4));
  EXPECT_TRUE(Near(backend_->PixelAt(290, 50), {0, 200, 0}, 4));
  // The clear pixels are stored as black with opacity 0, so drawing them without regard to opacity
  // would show black here.
  EXPECT_TRUE(Near(backend_->PixelAt(310, 50), kWhite));
}

TEST_F(SdlDrawTest, UnknownPictureDrawsNothing) {
  backend_->Sprite("spr_nothing", 300, 540, 1, 1, 1);
  // Every seventh pixel in both directions is read, exactly black. ASSERT ends the test at the
  // first wrong one instead of reporting thousands.
  for (int y = 0; y < SdlBackend::kHeight; y += 7)
    for (int x = 0; x < SdlBackend::kWidth; x += 7) ASSERT_TRUE(Near(backend_->PixelAt(x, y), kBlack, 0));
}

TEST_F(SdlDrawTest, RectFillsBetweenItsCornersWithOpacity) {
  backend_->Rect(10, 20, 50, 40, kWhite, 1);
  // Sorted, the corners cover columns 60 to 99. As above, the larger coordinate is exclusive, so
  // column 100 stays black.
  backend_->Rect(100, 20, 60, 40, kThemeCrimson, 0.5);  // corners in either order
  EXPECT_TRUE(Near(backend_->PixelAt(10, 20), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(49, 39), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(50, 30), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(30, 40), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(9, 30), kBlack));
  // Over black, half opacity halves each channel of the colour.
  EXPECT_TRUE(Near(backend_->PixelAt(80, 30), {85, 7, 37}, 2));
  EXPECT_TRUE(Near(backend_->PixelAt(100, 30), kBlack));
}

TEST_F(SdlDrawTest, HorizontalLinesCoverTheirWidthAroundTheirAxis) {
  // The lines touch without gap or overlap: the white ends at row 189 and the crimson at row 188.
  // Edges on a half behave as if rounded up, 183.5 to 184 and 188.5 to 189, the latter being the
  // first row outside. The crimson is drawn second, so one row too many would cover the white at
  // 189.
  backend_->Line(-1, 191, 600, 191, 4, kWhite, 1);         // 189..193: rows 189 to 192
  backend_->Line(-1, 186, 600, 186, 5, kThemeCrimson, 1);  // 183.5..188.5: rows 184 to 188
  // The lines start at -1, off the frame; column 0 must still be covered, and so must the last
  // column, 599.
  for (int x : {0, 300, 599}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(backend_->PixelAt(x, 193), kBlack));
    EXPECT_TRUE(Near(backend_->PixelAt(x, 192), kWhite));
    EXPECT_TRUE(Near(backend_->PixelAt(x, 189), kWhite));
    EXPECT_TRUE(Near(backend_->PixelAt(x, 188), kThemeCrimson));
    EXPECT_TRUE(Near(backend_->PixelAt(x, 184), kThemeCrimson));
    EXPECT_TRUE(Near(backend_->PixelAt(x, 183), kBlack));
  }
}

TEST_F(SdlDrawTest, VerticalLineCoversItsWidthAroundItsAxis) {
  backend_->Line(50, 10, 50, 100, 3, kWhite, 1);  // 48.5..51.5: columns 49 to 51
  EXPECT_TRUE(Near(backend_->PixelAt(48, 50), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(49, 50), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(51, 50), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(52, 50), kBlack));
  // Along its length the line runs from 10 up to but not including 100, with no cap added for its
  // width.
  EXPECT_TRUE(Near(backend_->PixelAt(50, 9), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(50, 10), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(50, 99), kWhite));
  EXPECT_TRUE(Near(backend_->PixelAt(50, 100), kBlack));
}

TEST_F(SdlDrawTest, DiagonalLineIsOneEvenlyBlendedBand) {
  // Half opacity shows up overlapping pieces: one coat of white over black gives 128, a second on
  // the same pixel about 191.
  backend_->Line(100, 100, 300, 300, 10, kWhite, 0.5);
  // Starting and stopping 10 units short of the ends keeps the probes away from how the line is
  // closed off there.
  for (int t = 110; t <= 290; t += 3) {
    SCOPED_TRACE(t);
    // On the axis, and 3 units off it on either side (inside the 5-unit half width).
    EXPECT_TRUE(Near(backend_->PixelAt(t, t), {128, 128, 128}, 2));
    EXPECT_TRUE(Near(backend_->PixelAt(t + 2, t - 2), {128, 128, 128}, 2));
    EXPECT_TRUE(Near(backend_->PixelAt(t - 2, t + 2), {128, 128, 128}, 2));
  }
  // This pixel lies about 10.6 units from the axis (15 divided by the root of 2), well outside the
  // half width of 5.
  EXPECT_TRUE(Near(backend_->PixelAt(200, 215), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(215, 200), kBlack));
}

TEST_F(SdlDrawTest, RoundRectHasRoundCornersAndEvenOpacity) {
  backend_->RoundRect(100, 100, 300, 200, 30, 20, kWhite, 0.5);
  const Color half{128, 128, 128};
  for (int y = 104; y < 197; y += 4)
    for (int x = 104; x < 297; x += 4) {
      // The corner boxes are 30 wide and 20 high, columns 100 to 129 and 270 to 299 by rows 100 to
      // 119 and 180 to 199. They are part filled, so they are left to the probes below; everywhere
      // else must be 128, as a pixel painted twice would be about 191.
      const bool in_corner = (x < 130 || x >= 270) && (y < 120 || y >= 180);
      if (in_corner) continue;
      ASSERT_TRUE(Near(backend_->PixelAt(x, y), half, 2)) << x << "," << y;
    }
  // With the ellipse centred on (130, 120), pixel (101, 101) gives (28.5/30)² + (18.5/20)², about
  // 1.76. That is above 1 and so outside; the other three mirror it.
  for (auto [x, y] : {std::pair{101, 101}, {298, 101}, {101, 198}, {298, 198}})
    EXPECT_TRUE(Near(backend_->PixelAt(x, y), kBlack)) << x << "," << y;
  // The arcs meet the straight edges a radius in from each corner.
  EXPECT_TRUE(Near(backend_->PixelAt(150, 101), half, 2));
  EXPECT_TRUE(Near(backend_->PixelAt(101, 150), half, 2));
  // Here the same sum is (19.5/30)² + (9.5/20)², about 0.65, which is below 1.
  EXPECT_TRUE(Near(backend_->PixelAt(110, 110), half, 2));  // inside the corner's ellipse
  EXPECT_TRUE(Near(backend_->PixelAt(99, 150), kBlack));
  EXPECT_TRUE(Near(backend_->PixelAt(200, 201), kBlack));
}

TEST_F(SdlDrawTest, BeginFrameClearsToBlack) {
  backend_->Rect(0, 0, 600, 1080, kWhite, 1);
  backend_->EndFrame();
  // The finished frame can still be read after EndFrame, until the next BeginFrame.
  EXPECT_TRUE(Near(backend_->PixelAt(300, 540), kWhite));
  backend_->BeginFrame();
  // Nothing has been drawn since BeginFrame, so the black must be there even when no drawing call
  // follows to bring it about.
  EXPECT_TRUE(Near(backend_->PixelAt(300, 540), kBlack, 0));
}

// The clear is left out only under an opaque picture over the whole frame: nothing of the last
// frame may show through anything else.
TEST(SdlClearTest, NothingOfTheLastFrameShowsThroughWhatIsDrawnFirst) {
  TempAssets assets;
  assets.SolidPng("spr_full", 600, 1080, {0, 0, 200, 255});
  assets.SolidPng("spr_full_clear", 600, 1080, {0, 0, 200, 128});
  // Centred on 540, a height of 1000 covers rows 40 to 1039, so the bottom probe at row 1060 falls
  // on the cleared part.
  assets.SolidPng("spr_small", 600, 1000, {0, 0, 200, 255});
  auto backend = SdlBackend::Create({true, assets.path(), {"spr_full", "spr_full_clear", "spr_small"}});
  struct Case {
    const char* sprite;
    double alpha;
    Color centre, bottom;  // pixels (300, 540) and (300, 1060)
  } cases[] = {
      {"spr_full", 1, {0, 0, 200}, {0, 0, 200}},
      {"spr_full", 0.5, {0, 0, 100}, {0, 0, 100}},
      {"spr_full_clear", 1, {0, 0, 100}, {0, 0, 100}},
      {"spr_small", 1, {0, 0, 200}, kBlack},
      {"spr_unknown", 1, kBlack, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    backend->BeginFrame();
    // A white frame goes first so that a clear wrongly left out shows. At half opacity, (0, 0,
    // 200) over white would give about (128, 128, 228) instead of (0, 0, 100).
    backend->Rect(0, 0, 600, 1080, kWhite, 1);
    backend->EndFrame();
    backend->BeginFrame();
    backend->Sprite(c.sprite, 300, 540, 1, 1, c.alpha);
    EXPECT_TRUE(Near(backend->PixelAt(300, 540), c.centre, 2));
    EXPECT_TRUE(Near(backend->PixelAt(300, 1060), c.bottom, 2));
    backend->EndFrame();
  }
}

TEST_F(SdlDrawTest, SavePngWritesTheFrame) {
  backend_->Rect(0, 0, 300, 1080, kWhite, 1);
  const std::string path = assets_ / "shot.png";
  std::string error;
  // Saved with the frame still open: SavePng needs no EndFrame before it.
  ASSERT_TRUE(backend_->SavePng(path, &error)) << error;
  // Read it back as the only picture of a second backend's assets.
  testing::TempAssets other;
  // The copy has to be in place before the second backend is created, because that one requires it
  // by its file name.
  std::filesystem::copy_file(path, other / "spr_shot.png");
  auto again = SdlBackend::Create({true, other.path(), {"spr_shot"}});
  ASSERT_EQ(again->Size("spr_shot")->w, 600);
  ASSERT_EQ(again->Size("spr_shot")->h, 1080);
  again->BeginFrame();
  again->Sprite("spr_shot", 300, 540, 1, 1, 1);
  // The picture has the frame's own size and is centred at scale 1, so its pixels land where they
  // were drawn: white left of column 300, black from there on.
  EXPECT_TRUE(Near(again->PixelAt(10, 10), kWhite));
  EXPECT_TRUE(Near(again->PixelAt(310, 10), kBlack));
}

TEST(SdlTallFrameTest, HeadlessTargetCanBeTallerForSheets) {
  TempAssets assets;
  // The fourth value is the frame height, here 1900. The strip drawn below lies wholly under row
  // 1080, so a frame of the usual height would lose it.
  auto tall = SdlBackend::Create({true, assets.path(), {}, 1900});
  tall->BeginFrame();
  tall->Rect(0, 1800, 600, 1900, kWhite, 1);
  EXPECT_TRUE(Near(tall->PixelAt(300, 1899), kWhite));
  EXPECT_TRUE(Near(tall->PixelAt(300, 1799), kBlack));
  const std::string path = assets / "spr_sheet.png";
  std::string error;
  ASSERT_TRUE(tall->SavePng(path, &error)) << error;
  // A new backend is needed since `tall` was opened before this picture existed.
  auto reader = SdlBackend::Create({true, assets.path(), {"spr_sheet"}});
  EXPECT_EQ(reader->Size("spr_sheet")->h, 1900);
}

// Store pictures: the same GUI space drawn at 1.8 output pixels per unit.
TEST(SdlScaledFrameTest, OutputScaleDrawsTheGuiSpaceAtMorePixels) {
  TempAssets assets;
  BackendOptions o{true, assets.path(), {}};
  // The saved picture becomes 600 * 1.8 = 1080 by 1080 * 1.8 = 1944 pixels, while drawing calls
  // keep using 600 by 1080 units.
  o.output_scale = 1.8;
  auto big = SdlBackend::Create(o);
  big->BeginFrame();
  big->Rect(0, 0, 300, 540, kWhite, 1);
  const std::string path = assets / "spr_big.png";
  std::string error;
  ASSERT_TRUE(big->SavePng(path, &error)) << error;
  // The reader is 1944 high but stays 600 wide, enough for the probes around the rectangle's
  // corner.
  auto reader = SdlBackend::Create({true, assets.path(), {"spr_big"}, 1944});
  ASSERT_EQ(reader->Size("spr_big")->w, 1080);
  ASSERT_EQ(reader->Size("spr_big")->h, 1944);
  reader->BeginFrame();
  reader->Sprite("spr_big", 540, 972, 1, 1, 1);  // one output pixel per unit: top-left 600 wide
  // The 300 by 540 rectangle grew to 540 by 972 pixels, so its last white pixel is (539, 971). The
  // probes stay a little away from that corner on each side.
  EXPECT_TRUE(Near(reader->PixelAt(538, 970), kWhite));
  EXPECT_TRUE(Near(reader->PixelAt(542, 970), kBlack));
  EXPECT_TRUE(Near(reader->PixelAt(538, 974), kBlack));

  const std::string sheet = assets / "sheet.png";
  // Three pictures in 2 columns make 2 rows. Each is shrunk to 100 wide and so 1944 * 100 / 1080 =
  // 180 high, with 16 pixels around and between: 248 by 408 in all.
  ASSERT_TRUE(WriteContactSheet({path, path, path}, sheet, 2, 100, &error)) << error;
  std::filesystem::copy_file(sheet, assets / "spr_sheet.png");
  auto sheet_reader = SdlBackend::Create({true, assets.path(), {"spr_sheet"}});
  EXPECT_EQ(sheet_reader->Size("spr_sheet")->w, 16 + 2 * (100 + 16));
  EXPECT_EQ(sheet_reader->Size("spr_sheet")->h, 16 + 2 * (180 + 16));
  // One unreadable picture fails the whole sheet, and the error names that picture, not the
  // output.
  EXPECT_FALSE(WriteContactSheet({path, assets / "missing.png"}, sheet, 2, 100, &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST_F(SdlDrawTest, SavePngNamesAnUnwritablePath) {
  std::string error;
  // SavePng does not create the folders on the way; it returns false and names the path in `error`
  // instead of throwing.
  EXPECT_FALSE(backend_->SavePng(assets_ / "no/such/folder/shot.png", &error));
  EXPECT_NE(error.find("no/such/folder/shot.png"), std::string::npos) << error;
}

TEST_F(SdlDrawTest, DisplayWishesAreRecordedOnly) {
  // Checked before the call so that the true value below can only come from SetFullscreen.
  EXPECT_FALSE(backend_->fullscreen_requested());
  backend_->SetFullscreen(true);
  backend_->SetAppCanvas(true);
  backend_->SetGuiSize(600, 1080);
  backend_->KeepScreenAwake();
  EXPECT_TRUE(backend_->fullscreen_requested());
  EXPECT_TRUE(backend_->app_canvas());
  EXPECT_TRUE(backend_->screen_kept_awake());
  EXPECT_EQ(backend_->gui_size().w, 600);
  EXPECT_EQ(backend_->gui_size().h, 1080);
  // Headless: no sound device, so a sound is a silent no-op, known or not.
  backend_->PlaySound("snd_portada_intro", 1, false);
  backend_->PlaySound("snd_nothing", 1, true);
  // Without a window there are no events, and no target is needed to ask for them.
  EXPECT_TRUE(backend_->PollInput(nullptr).empty());
}

}  // namespace
}  // namespace vellaro::sdl
