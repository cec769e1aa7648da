// Redrawing only what changed: the plan of areas, and a whole played session drawn both ways.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/app.h"
#include "cli/frame_loop.h"
#include "cli/run.h"
#include "cli/run_inputs.h"
#include "cli/run_platform.h"
#include "platform/sdl/render/damage.h"

namespace vellaro {
namespace {

namespace fs = std::filesystem;
using sdl::DamagePlan;
using sdl::DrawOp;
using sdl::PlanDamage;

DrawOp Box(int x, int y, int w, int h, double tag = 0, bool whole = false) {
  DrawOp op;
  op.kind = DrawOp::Kind::rect;
  op.v[0] = tag;
  op.visible = true;
  op.box = SDL_Rect{x, y, w, h};
  op.whole = whole;
  return op;
}

long Pixels(const DamagePlan& p) {
  long sum = 0;
  for (const SDL_Rect& a : p.areas) sum += static_cast<long>(a.w) * a.h;
  return sum;
}

TEST(DamagePlan, RedrawsTheBoxesOfWhatChangedBeforeAndNow) {
  const std::vector<DrawOp> steady{Box(0, 0, 600, 1080), Box(10, 10, 20, 20), Box(300, 300, 40, 40)};
  EXPECT_FALSE(PlanDamage(steady, steady, 600, 1080).all);
  EXPECT_TRUE(PlanDamage(steady, steady, 600, 1080).areas.empty());

  // The small box moves far: where it was and where it is, two areas, nothing else.
  auto moved = steady;
  moved[1] = Box(500, 900, 20, 20, 1);
  const DamagePlan m = PlanDamage(steady, moved, 600, 1080);
  ASSERT_FALSE(m.all);
  EXPECT_EQ(m.areas.size(), 2u);
  EXPECT_EQ(Pixels(m), 800);

  // A changed colour at the same place damages its box; one that appears in the middle of the
  // list damages only its own.
  auto recoloured = steady;
  recoloured[2].color = Color{1, 2, 3};
  EXPECT_EQ(Pixels(PlanDamage(steady, recoloured, 600, 1080)), 1600);
  auto grown = steady;
  grown.insert(grown.begin() + 2, Box(100, 600, 10, 10, 7));
  EXPECT_EQ(Pixels(PlanDamage(steady, grown, 600, 1080)), 100);
  EXPECT_EQ(Pixels(PlanDamage(grown, steady, 600, 1080)), 100);
}

TEST(DamagePlan, GivesUpForTheWholeFramePastItsLimits) {
  // The whole frame changes (a fade's veil): more than the share allowed.
  const std::vector<DrawOp> veiled{Box(0, 0, 600, 1080, 1)}, clear{Box(0, 0, 600, 1080)};
  EXPECT_TRUE(PlanDamage(veiled, clear, 600, 1080).all);
  // Many small scattered changes: more areas than allowed.
  std::vector<DrawOp> before, now;
  for (int i = 0; i < 20; ++i) {
    before.push_back(Box(i * 29, i * 50, 4, 4));
    now.push_back(Box(i * 29, i * 50 + 8, 4, 4, 1));
  }
  EXPECT_TRUE(PlanDamage(before, now, 600, 1080).all);
  EXPECT_FALSE(PlanDamage(before, now, 600, 1080, {40, 0.6}).all);
}

// Changes whose damage is one joined area: the plan is that area exactly.
TEST(DamagePlan, JoinedAreas) {
  struct Case {
    const char* what;
    std::vector<DrawOp> before;
    DrawOp changed;  // takes the place of before[1]
    SDL_Rect area;
  };
  const Case cases[] = {
      {"overlapping boxes are joined", {Box(0, 0, 600, 1080), Box(10, 10, 20, 20)}, Box(15, 15, 20, 20, 1),
       {10, 10, 25, 25}},
      {"an area that reaches a stretched copy holds it whole", {Box(0, 0, 100, 100, 0, true), Box(90, 90, 20, 20)},
       Box(90, 90, 20, 20, 1), {0, 0, 110, 110}},
  };
  for (const Case& c : cases) {
    auto now = c.before;
    now[1] = c.changed;
    const DamagePlan p = PlanDamage(c.before, now, 600, 1080);
    ASSERT_EQ(p.areas.size(), 1u) << c.what;
    const SDL_Rect& a = p.areas[0];
    EXPECT_TRUE(a.x == c.area.x && a.y == c.area.y && a.w == c.area.w && a.h == c.area.h)
        << c.what << ": " << a.x << "," << a.y << " " << a.w << "x" << a.h;
  }
}

// One headless run of a script in-process, redrawn as VELLARO_REDRAW says.
struct Session {
  Session(const std::string& script, const std::string& lang, const char* redraw, const fs::path& dir) {
    fs::create_directories(dir);
    o.headless = true;
    o.script = script;
    o.lang = lang;
    o.seed = 7;
    o.storage = (dir / "store").string();
    o.log = (dir / "log.txt").string();
    assets = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets";
    inputs = std::make_unique<cli::RunInputs>(cli::ReadRunInputs(o, assets));
    data = AppData::Load(assets);
    setenv("VELLARO_REDRAW", redraw, 1);
    platform = std::make_unique<cli::RunPlatform>(o, assets, inputs->ads);
    unsetenv("VELLARO_REDRAW");
    app = std::make_unique<App>(platform->platform(), *data);
    app->Start();
    loop = std::make_unique<cli::FrameLoop>(o, inputs->script, *platform, *app);
  }
  cli::Options o;
  std::string assets;
  std::unique_ptr<cli::RunInputs> inputs;
  std::unique_ptr<AppData> data;
  std::unique_ptr<cli::RunPlatform> platform;
  std::unique_ptr<App> app;
  std::unique_ptr<cli::FrameLoop> loop;
};

struct Played {
  const char* script;  // in bench/scripts
  const char* lang;
};

void PrintTo(const Played& p, std::ostream* os) { *os << p.script << " in " << p.lang; }

class WholeSession : public ::testing::TestWithParam<Played> {};

TEST_P(WholeSession, EveryFrameRedrawnWhereItChangedIsTheFrameDrawnWhole) {
  const Played p = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("vellaro_damage_" + std::string(p.script) + "_" + p.lang);
  fs::remove_all(dir);
  const std::string script = std::string(VELLARO_TEST_SOURCE_DIR) + "/bench/scripts/" + p.script + ".txt";
  Session whole(script, p.lang, "full", dir / "whole");
  Session changed(script, p.lang, "changed", dir / "changed");
  long frame = 1;
  for (;; ++frame) {
    const bool a = whole.loop->Step(frame), b = changed.loop->Step(frame);
    ASSERT_EQ(a, b) << "frame " << frame;
    const auto pa = whole.platform->backend().FramePixels(), pb = changed.platform->backend().FramePixels();
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
      ASSERT_EQ(pa[i], pb[i]) << "frame " << frame << " differs first at (" << i % 600 << ", " << i / 600 << ")";
    if (!a) break;
  }
  EXPECT_GT(frame, 2400);  // the whole session was played
  EXPECT_EQ(whole.loop->Finish(), changed.loop->Finish());
  // And the damage was smaller than the frames: most of a session's frames change little.
  const double frames_of_pixels = static_cast<double>(changed.platform->backend().redrawn_pixels()) / (600 * 1080);
  EXPECT_LT(frames_of_pixels, 0.6 * frame) << "redrawn: " << frames_of_pixels << " frames' worth of " << frame;
  fs::remove_all(dir);
}

// The whole session takes roads the full run does not (the rate prompt, other rounds' fades).
INSTANTIATE_TEST_SUITE_P(Sessions, WholeSession,
                         ::testing::Values(Played{"full_run", "en"}, Played{"full_run", "tr"},
                                           Played{"whole_session", "fr"}),
                         [](const ::testing::TestParamInfo<Played>& i) {
                           return std::string(i.param.script) + "_" + i.param.lang;
                         });

}  // namespace
}  // namespace vellaro
