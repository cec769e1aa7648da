// Text runs: copies held back and, once a run repeats the previous frame's, drawn as one composed
// texture. Every frame must look like the copies drawn one by one in the order of the calls.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/styles.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/text/text_runs.h"
#include "platform/text_recorder.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

using testing::Rgba;
using testing::TempAssets;
using Scene = std::function<void(SdlBackend&)>;

// A composed run and its copies drawn one by one part by rounding only: SDL blends in 8 bits
// with truncating arithmetic, so where dozens of partly covering copies stack, the two orders of
// blending can differ by a few levels (on the headless frame the composed run is blended by
// pixman, which rounds, adding a level). Within kTol per channel nearly everywhere (all but one
// pixel in a thousand), nowhere beyond kMaxGap.
constexpr int kTol = 3, kMaxGap = 10;
constexpr int kMaxSpecks = SdlBackend::kWidth * SdlBackend::kHeight / 1000;

// A frame as read back by SavePng: 600 × 1080 RGB.
struct Frame {
  std::vector<Color> px;
  Color at(int x, int y) const { return px[static_cast<std::size_t>(y) * SdlBackend::kWidth + x]; }
};

Frame Grab(SdlBackend& b, const TempAssets& dir) {
  const std::string path = dir / "grab.png";
  std::string error;
  if (!b.SavePng(path, &error)) throw std::runtime_error(error);
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw std::runtime_error(IMG_GetError());
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(loaded);
  if (!s) throw std::runtime_error(SDL_GetError());
  Frame f;
  f.px.reserve(static_cast<std::size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      f.px.push_back({int(row[x] >> 16 & 0xff), int(row[x] >> 8 & 0xff), int(row[x] & 0xff)});
  }
  SDL_FreeSurface(s);
  return f;
}

int Diff(Color a, Color b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Pixels differing by more than `tol` in some channel; the first one and the largest gap go to *where.
int CountDiffs(const Frame& a, const Frame& b, int tol, std::string* where = nullptr) {
  int n = 0, worst = 0;
  for (int y = 0; y < SdlBackend::kHeight; ++y)
    for (int x = 0; x < SdlBackend::kWidth; ++x) {
      const int d = Diff(a.at(x, y), b.at(x, y));
      worst = std::max(worst, d);
      if (d > tol && n++ == 0 && where) *where = "first at " + std::to_string(x) + "," + std::to_string(y);
    }
  if (where) *where += " (largest gap " + std::to_string(worst) + ")";
  return n;
}

::testing::AssertionResult SameUpToRounding(const Frame& want, const Frame& got) {
  std::string where;
  const int specks = CountDiffs(want, got, kTol, &where), gaps = CountDiffs(want, got, kMaxGap);
  if (specks <= kMaxSpecks && gaps == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << specks << " pixels beyond " << kTol << ", " << gaps << " beyond " << kMaxGap
                                       << ", " << where;
}

TextDraw Copy(std::string text, std::string font, double x, double y, double scale, Color c, HAlign h = HAlign::center,
              VAlign v = VAlign::middle) {
  TextDraw t;
  t.text = std::move(text);
  t.font = std::move(font);
  t.x = x, t.y = y;
  t.xscale = t.yscale = scale;
  t.color = c;
  t.halign = h;
  t.valign = v;
  return t;
}

void Background(SdlBackend& b) { b.Sprite("spr_back", 300, 540, 10, 10, 1); }

// The main menu's text: three outlined title pieces and a shadowed three-line description.
void Menu(SdlBackend& b) {
  Background(b);
  Pen pen;
  title_style(b, pen, 130, 170, "Love", "fnt_titulo", 1.3, 4);
  title_style(b, pen, 250, 310, "TESTS", "fnt_texto", 1, 4);
  title_style(b, pen, 300, 430, "Love?", "fnt_chuli", 1, 4);
  pen.font = "fnt_texto";
  body_style(b, pen, 300, 710, "Four tests about love#and your partner:#choose one!", 0.7, kShadow3, kFace0);
}

// A two-line outlined title, as on the result screens.
void TwoLineTitle(SdlBackend& b) {
  Background(b);
  Pen pen;
  title_style(b, pen, 300, 300, "Are you#in Love?", "fnt_titulo", 1.1, 4);
}

// The outline look and a faded paragraph anchored at their top left corner.
void LeftTop(SdlBackend& b) {
  Background(b);
  Pen pen;
  pen.font = "fnt_titulo";
  pen.halign = HAlign::left;
  pen.valign = VAlign::top;
  draw_text_outline(b, pen, 40, 200, "Deeply#in love", 3, kThemeCrimson, 18, 1.2, 1.2, 0);
  TextDraw face = Copy("Deeply\nin love", "fnt_titulo", 40, 200, 1.2, kWhite, HAlign::left, VAlign::top);
  face.gradient = std::pair{kWhite, kThemeCrimson};
  b.Text(face);
  pen.font = "fnt_texto";
  pen.alpha = 0.6;
  body_style(b, pen, 60, 500, "He keeps the little things#you say and brings them#back months later.", 0.6,
             kShadowDouble, kFaceDouble);
}

// Turned, mirrored and half-hidden copies.
void Unusual(SdlBackend& b) {
  Background(b);
  TextDraw t = Copy("Turned", "fnt_chuli", 300, 300, 0.8, kBlack);
  t.angle = 30;
  b.Text(t);
  t.x -= 2, t.y -= 2, t.color = kWhite, t.alpha = 0.7;
  b.Text(t);
  TextDraw m = Copy("Mirror", "fnt_titulo", 300, 600, 1, kThemeCrimson);
  m.xscale = -1;
  b.Text(m);
  m.y -= 2, m.color = kWhite;
  b.Text(m);
  Pen pen;
  title_style(b, pen, 10, 1070, "Edge", "fnt_titulo", 1.5, 4);  // past the left and bottom edges
}

// The copies of an outlined title, as the app makes them.
std::vector<TextDraw> TitleCopies() {
  TextRecorder keep;
  Pen pen;
  title_style(keep, pen, 300, 300, "Love?", "fnt_titulo", 1.3, 4);
  return keep.copies;
}

class SdlTextRunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A smooth colourful background once scaled up.
    assets_.Png("spr_back", 60, 108, [](int x, int y) { return Rgba{40 + 3 * x, 20 + y, 90 + (x + y) % 60, 255}; });
    assets_.SolidPng("spr_block", 200, 100, {30, 60, 200, 255});
  }
  std::unique_ptr<SdlBackend> Make() { return SdlBackend::Create({true, assets_.path(), {"spr_back", "spr_block"}}); }
  Frame Draw(SdlBackend& b, const Scene& scene) {
    b.BeginFrame();
    scene(b);
    Frame f = Grab(b, assets_);
    b.EndFrame();
    return f;
  }

  TempAssets assets_;
};

TEST_F(SdlTextRunsTest, RepeatedRunLooksLikeItsCopiesDrawnOneByOne) {
  const struct {
    const char* name;
    Scene scene;
  } cases[] = {{"main menu", Menu}, {"two-line title", TwoLineTitle}, {"left top", LeftTop}, {"unusual", Unusual}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = Make();
    const Frame plain = Draw(*b, Background);
    const Frame direct = Draw(*b, c.scene);  // first sight: copy by copy
    ASSERT_EQ(b->text_run_stats().runs_composed, 0);
    ASSERT_GT(CountDiffs(plain, direct, 40), 2000) << "the scene shows little text";
    for (int frame = 2; frame <= 3; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      EXPECT_TRUE(SameUpToRounding(direct, Draw(*b, c.scene)));
    }
    const TextRunStats s = b->text_run_stats();
    EXPECT_EQ(s.runs_composed, 1) << "composed on its second frame and kept";
    EXPECT_EQ(s.runs_reused, 2);
  }
}

TEST_F(SdlTextRunsTest, OrderIsKeptAroundPicturesAndShapes) {
  // A: white text under an opaque picture; B: crimson text over the picture, partly under an
  // opaque green rectangle drawn after it.
  auto run_a = [](SdlBackend& b) {
    b.Text(Copy("HHHHH", "fnt_titulo", 300, 300, 2, kBlack));
    b.Text(Copy("HHHHH", "fnt_titulo", 298, 298, 2, kWhite));
  };
  auto run_b = [](SdlBackend& b) {
    b.Text(Copy("HH", "fnt_titulo", 300, 310, 1.5, kThemeCrimson));
    b.Text(Copy("HH", "fnt_titulo", 301, 310, 1.5, kThemeCrimson));
  };
  const Color block{30, 60, 200}, green{0, 200, 0};
  auto scene = [&](SdlBackend& b) {
    run_a(b);
    b.Sprite("spr_block", 300, 300, 1, 1, 1);  // x 200..399, y 250..349
    run_b(b);
    b.Rect(300, 250, 400, 350, green, 1);
  };
  auto in_block = [](int x, int y) { return x >= 200 && x < 400 && y >= 250 && y < 350; };
  auto in_rect = [](int x, int y) { return x >= 300 && x < 400 && y >= 250 && y < 350; };

  auto b = Make();
  const Frame a_alone = Draw(*b, run_a), b_alone = Draw(*b, run_b);
  auto b2 = Make();
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const Frame f = Draw(*b2, scene);
    int hidden_a = 0, shown_b = 0, covered_b = 0;
    for (int y = 240; y < 360; ++y)
      for (int x = 190; x < 410; ++x) {
        if (!in_block(x, y)) continue;
        const bool a_ink = a_alone.at(x, y) != kBlack, b_ink = b_alone.at(x, y) != kBlack;
        const bool b_full = Diff(b_alone.at(x, y), kThemeCrimson) <= 2;
        if (in_rect(x, y)) {
          ASSERT_LE(Diff(f.at(x, y), green), 1) << x << "," << y;
          covered_b += b_ink;
        } else if (b_full) {
          ASSERT_LE(Diff(f.at(x, y), kThemeCrimson), kTol) << x << "," << y;
          ++shown_b;
        } else if (!b_ink) {
          ASSERT_LE(Diff(f.at(x, y), block), 1) << x << "," << y;
          hidden_a += a_ink;
        }
      }
    // The probes saw each case.
    EXPECT_GT(hidden_a, 500);
    EXPECT_GT(shown_b, 500);
    EXPECT_GT(covered_b, 500);
  }
  EXPECT_EQ(b2->text_run_stats().runs_composed, 2);
}

TEST_F(SdlTextRunsTest, ChangedRunIsDrawnAsItIsNow) {
  // Any one field of one copy differing makes it another run.
  const std::vector<TextDraw> base = TitleCopies();
  const std::size_t face = base.size() - 1, white = 18;  // the gradient face; the first ring's white copy
  const struct {
    const char* name;
    std::size_t copy;
    std::function<void(TextDraw&)> change;
  } cases[] = {
      {"text", face, [](TextDraw& t) { t.text = "Love!"; }},
      {"font", face, [](TextDraw& t) { t.font = "fnt_texto"; }},
      {"x", face, [](TextDraw& t) { t.x += 1; }},
      {"y", face, [](TextDraw& t) { t.y += 1; }},
      {"xscale", face, [](TextDraw& t) { t.xscale = 1.4; }},
      {"yscale", face, [](TextDraw& t) { t.yscale = 1.4; }},
      {"angle", face, [](TextDraw& t) { t.angle = 5; }},
      {"colour", white,
       [](TextDraw& t) {
         t.color = {255, 220, 0};
       }},
      {"alpha", face, [](TextDraw& t) { t.alpha = 0.5; }},
      {"halign", face, [](TextDraw& t) { t.halign = HAlign::left; }},
      {"valign", face, [](TextDraw& t) { t.valign = VAlign::top; }},
      {"gradient", face,
       [](TextDraw& t) {
         t.gradient->second = {0, 120, 255};
       }},
      {"no gradient", face, [](TextDraw& t) { t.gradient.reset(); }},
  };
  auto draw_run = [](const std::vector<TextDraw>& run) {
    return [run](SdlBackend& b) {
      Background(b);
      for (const TextDraw& t : run) b.Text(t);
    };
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TextDraw> changed = base;
    c.change(changed[c.copy]);
    auto fresh = Make();
    const Frame want = Draw(*fresh, draw_run(changed));

    auto b = Make();
    Frame was;
    for (int frame = 1; frame <= 3; ++frame) was = Draw(*b, draw_run(base));
    ASSERT_EQ(b->text_run_stats().runs_composed, 1);
    ASSERT_GT(CountDiffs(was, want, kMaxGap), 20) << "the change does not show beyond rounding";
    const Frame now = Draw(*b, draw_run(changed));
    std::string where;
    EXPECT_EQ(CountDiffs(want, now, 0, &where), 0) << where;  // both copy by copy: exactly alike
    EXPECT_EQ(b->text_run_stats().runs_composed, 1) << "seen for the first time: drawn copy by copy";
  }
  // One copy fewer or one more is another run as well.
  for (int extra : {-1, 1}) {
    SCOPED_TRACE(::testing::Message() << "copies " << extra);
    std::vector<TextDraw> changed = base;
    if (extra < 0) changed.pop_back();
    if (extra > 0) changed.push_back(Copy("Love?", "fnt_titulo", 300, 360, 1, {0, 200, 0}));
    auto fresh = Make();
    const Frame want = Draw(*fresh, draw_run(changed));
    auto b = Make();
    for (int frame = 1; frame <= 3; ++frame) Draw(*b, draw_run(base));
    std::string where;
    EXPECT_EQ(CountDiffs(want, Draw(*b, draw_run(changed)), 0, &where), 0) << where;
  }
}

TEST_F(SdlTextRunsTest, RunThatChangesEveryFrameIsDrawnRight) {
  // Moving text, and two runs taking turns: neither repeats the frame just before.
  auto moving = [](int frame) {
    return [frame](SdlBackend& b) {
      Background(b);
      Pen pen;
      title_style(b, pen, 200 + 7 * frame, 400, "Frame " + std::to_string(frame), "fnt_titulo", 1, 4);
    };
  };
  auto turns = [](int frame) {
    return [frame](SdlBackend& b) {
      Background(b);
      Pen pen;
      title_style(b, pen, 300, 400, frame % 2 ? "Odd" : "Even", "fnt_chuli", 1, 4);
    };
  };
  for (const auto& scene : {std::function<Scene(int)>(moving), std::function<Scene(int)>(turns)}) {
    auto b = Make();
    for (int frame = 1; frame <= 4; ++frame) {
      SCOPED_TRACE(::testing::Message() << "frame " << frame);
      auto fresh = Make();
      const Frame want = Draw(*fresh, scene(frame));
      std::string where;
      EXPECT_EQ(CountDiffs(want, Draw(*b, scene(frame)), 0, &where), 0) << where;
    }
    EXPECT_EQ(b->text_run_stats().runs_composed, 0);
  }
}

TEST_F(SdlTextRunsTest, SavePngAndPixelAtSeeTextStillHeldBack) {
  auto b = Make();
  const TextDraw shadow = Copy("HHH", "fnt_titulo", 300, 540, 3, kBlack),
                 face = Copy("HHH", "fnt_titulo", 298, 538, 3, kThemeCrimson);
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    b->BeginFrame();
    b->Text(shadow);
    b->Text(face);
    const Frame shot = Grab(*b, assets_);  // SavePng with the run still pending
    int crimson = 0, x0 = 0, y0 = 0;
    for (int y = 400; y < 680; ++y)
      for (int x = 0; x < SdlBackend::kWidth; ++x)
        if (Diff(shot.at(x, y), kThemeCrimson) <= kTol && crimson++ == 0) x0 = x, y0 = y;
    ASSERT_GT(crimson, 1000);

    b->BeginFrame();
    b->Text(shadow);
    b->Text(face);
    EXPECT_LE(Diff(b->PixelAt(x0, y0), kThemeCrimson), kTol);  // PixelAt with the run pending
    b->EndFrame();
    EXPECT_LE(Diff(b->PixelAt(x0, y0), kThemeCrimson), kTol);  // the headless frame is kept
  }
  EXPECT_GT(b->text_run_stats().runs_reused, 0);
}

TEST_F(SdlTextRunsTest, MoreRepeatedRunsThanTheCacheHoldsAreComposedOnlyOnce) {
  // Runs of two copies parted by a rectangle, more of them than are kept: the extra ones are
  // drawn copy by copy rather than pushing others out and recomposing every frame.
  constexpr int kRuns = static_cast<int>(TextRuns::kMaxRuns) + 8;
  auto scene = [](SdlBackend& b) {
    Background(b);
    for (int i = 0; i < kRuns; ++i) {
      const double x = 60 + (i % 5) * 120, y = 60 + (i / 5) * 120;
      const std::string label = std::string("R").append(std::to_string(i));
      b.Text(Copy(label, "fnt_texto", x + 2, y + 2, 1, kBlack));
      b.Text(Copy(label, "fnt_texto", x, y, 1, kWhite));
      b.Rect(x - 50, y + 30, x + 50, y + 34, kThemeCrimson, 1);
    }
  };
  auto b = Make();
  const Frame first = Draw(*b, scene);
  for (int frame = 2; frame <= 4; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    EXPECT_TRUE(SameUpToRounding(first, Draw(*b, scene)));
    EXPECT_EQ(b->text_run_stats().runs_composed, static_cast<long>(TextRuns::kMaxRuns));
  }
}

TEST_F(SdlTextRunsTest, RunAnnouncedAheadIsComposedBeforeItIsDrawnAndLooksTheSame) {
  // The announced run (an outlined title over a shadowed body, one run as a round draws it)
  // is composed during the frames before it is drawn; its first frame is still drawn copy by
  // copy and its second from the texture, byte for byte as a backend told nothing draws them,
  // without composing on that second frame.
  const std::vector<TextDraw> run = [] {
    TextRecorder keep;
    Pen pen;
    title_style(keep, pen, 300, 100, "In Love?", "fnt_titulo", 1.1, 4);
    pen.font = "fnt_texto";
    body_style(keep, pen, 300, 260, "Which plant would#you give him?", 0.6, kShadowDouble, kFaceDouble);
    return keep.copies;
  }();
  auto scene = [&](SdlBackend& b) {
    Background(b);
    for (const TextDraw& t : run) b.Text(t);
  };
  auto told = Make(), untold = Make();
  told->UpcomingTexts(run, {12, 0});
  for (int frame = 0; frame < 40 && told->text_run_stats().runs_composed == 0; ++frame) Draw(*told, Background);
  ASSERT_EQ(told->text_run_stats().runs_composed, 1) << "composed ahead";
  Draw(*untold, Background);
  for (int frame = 1; frame <= 3; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    const Frame want = Draw(*untold, scene), got = Draw(*told, scene);
    EXPECT_EQ(CountDiffs(want, got, 0), 0);
    EXPECT_EQ(told->text_run_stats().runs_composed, 1) << "not composed again";
    EXPECT_EQ(told->text_run_stats().runs_reused, untold->text_run_stats().runs_reused);
  }
  EXPECT_EQ(untold->text_run_stats().runs_composed, 1);
}

TEST_F(SdlTextRunsTest, ComposedRunsStayWithinTheirBudgetTheLeastRecentlyUsedGoingFirst) {
  // Fourteen runs, each a big two-line text covering about a third of the frame, shown one after
  // another for three frames each: together more than the budget holds. Each is composed once,
  // the held pixels never pass the budget, and the first one, gone by then, is composed again.
  const long budget = 4L * TextRuns::kMaxScreens * SdlBackend::kWidth * SdlBackend::kHeight;
  auto scene = [](int i) {
    return [i](SdlBackend& b) {
      Background(b);
      const std::string text = "W" + std::to_string(i) + "\nM" + std::to_string(i);
      b.Text(Copy(text, "fnt_titulo", 303, 543, 5, kBlack));
      b.Text(Copy(text, "fnt_titulo", 300, 540, 5, kWhite));
    };
  };
  auto b = Make();
  long peak = 0;
  for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}) {
    for (int frame = 0; frame < 3; ++frame) {
      Draw(*b, scene(i));
      peak = std::max(peak, b->text_run_stats().held_bytes);
      EXPECT_LE(b->text_run_stats().held_bytes, budget) << "run " << i;
    }
  }
  EXPECT_GT(peak, budget * 2 / 3) << "the runs are big enough to fill the budget";
  EXPECT_EQ(b->text_run_stats().runs_composed, 15);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeakChecked = true;
#else
constexpr bool kLeakChecked = false;
#endif
#else
constexpr bool kLeakChecked = false;
#endif

// The window's renderers (OpenGL through the offscreen video driver, the software renderer
// through the dummy one), at the scale a window gets: composed at output pixels, the repeat
// must look like the first frame.
TEST_F(SdlTextRunsTest, WindowRenderersComposeAtOutputPixels) {
  for (const char* driver : {"offscreen", "dummy"}) {
    SCOPED_TRACE(driver);
    if (kLeakChecked && std::string(driver) == "offscreen") {
      // Mesa's EGL leaks a few allocations at shutdown (a bare SDL program opening this renderer
      // does too), which fails a leak-checked run; the plain build covers OpenGL.
      std::cout << "[ SKIPPED  ] OpenGL window under the leak checker\n";
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    std::unique_ptr<SdlBackend> b;
    try {
      b = SdlBackend::Create({false, assets_.path(), {"spr_back", "spr_block"}});
    } catch (const std::exception& e) {
      SDL_ResetHint(SDL_HINT_VIDEODRIVER);
      GTEST_SKIP() << "no " << driver << " window: " << e.what();
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    auto frame = [&] {
      b->BeginFrame();
      Menu(*b);
      return Grab(*b, assets_);  // before EndFrame: a presented window's pixels are gone
    };
    const Frame direct = frame();
    for (int i = 2; i <= 3; ++i) {
      SCOPED_TRACE(::testing::Message() << "frame " << i);
      EXPECT_TRUE(SameUpToRounding(direct, frame()));
    }
    EXPECT_EQ(b->text_run_stats().runs_composed, 1);
    EXPECT_EQ(b->text_run_stats().runs_reused, 2);
  }
}

}  // namespace
}  // namespace vellaro::sdl
