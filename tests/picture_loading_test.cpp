// Pictures decoded while the first frames play: what is drawn is what the file holds, on-demand
// pictures come back after their texture went, and a broken picture is reported however late
// the loader finds it (the backend here, the built binary below).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/sdl/sdl_backend.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

namespace fs = std::filesystem;
using testing::Rgba;
using testing::TempAssets;

BackendOptions Loading(const std::string& dir, std::vector<std::string> on_demand, int frames) {
  BackendOptions o{true, dir, {}};
  o.on_demand_sprites = std::move(on_demand);
  o.picture_check_frames = frames;
  return o;
}

void Frame(SdlBackend& b, const std::string& sprite = "") {
  b.BeginFrame();
  if (!sprite.empty()) b.Sprite(sprite, 50, 50, 1, 1, 1);
}

TEST(PictureLoadingTest, PicturesDrawnWhileTheLoaderRunsShowTheirPixels) {
  TempAssets assets;
  for (int i = 0; i < 40; ++i)  // the last is likely still pending when the first frame draws it
    assets.Png("spr_n" + std::to_string(100 + i), 100, 100, [i](int x, int y) { return Rgba{i * 6, x * 2, y * 2, 255}; });
  assets.Png("spr_opt", 20, 20, [](int x, int) { return x < 10 ? Rgba{0, 0, 250, 255} : Rgba{0, 0, 0, 0}; });
  auto b = SdlBackend::Create(Loading(assets.path(), {"spr_opt"}, 3));
  ASSERT_TRUE(b->Size("spr_n139").has_value());
  EXPECT_EQ(b->Size("spr_opt")->w, 20);
  Frame(*b, "spr_n139");
  b->Sprite("spr_opt", 300, 300, 1, 1, 1);
  EXPECT_EQ(b->PixelAt(30, 40).r, 39 * 6);
  EXPECT_EQ(b->PixelAt(30, 40).g, 60);
  EXPECT_EQ(b->PixelAt(291, 300).b, 250);
  EXPECT_EQ(b->PixelAt(305, 300).b, 0);
  b->EndFrame();
  // Not drawn for long, the on-demand picture's texture goes; drawn again, it is the same.
  for (int i = 0; i < 120; ++i) {
    Frame(*b);
    b->EndFrame();
  }
  Frame(*b, "spr_n100");
  b->Sprite("spr_opt", 300, 300, 1, 1, 1);
  EXPECT_EQ(b->PixelAt(291, 300).b, 250);
  EXPECT_EQ(b->PixelAt(305, 300).b, 0);
  EXPECT_EQ(b->PixelAt(30, 40).r, 0);
  EXPECT_FALSE(b->PictureFault(true).has_value());
}

TEST(PictureLoadingTest, PicturesAnnouncedAheadShowTheirPixelsAndABrokenOneIsReported) {
  TempAssets assets;
  for (int i = 0; i < 4; ++i)
    assets.Png("spr_opt" + std::to_string(i), 40, 40, [i](int x, int) { return Rgba{i * 60, x * 5, 7, 255}; });
  assets.WriteFile("spr_optbad.png", "\x89PNG\r\n\x1a\nnot really");
  auto b = SdlBackend::Create(Loading(assets.path(), {"spr_opt0", "spr_opt1", "spr_opt2", "spr_opt3", "spr_optbad"}, 3));
  b->Upcoming({"spr_opt3", "spr_opt1", "spr_nosuch", "spr_opt1"}, 1);
  // Announced twice, drawn twice, as long as the loader likes: the same pixels as the file's.
  for (int f = 0; f < 3; ++f) {
    Frame(*b);
    b->EndFrame();
  }
  b->Upcoming({"spr_opt1", "spr_opt2"}, 1);
  Frame(*b, "spr_opt1");
  b->Sprite("spr_opt3", 300, 300, 1, 1, 1);
  b->Sprite("spr_opt2", 500, 500, 1, 1, 1);
  EXPECT_EQ(b->PixelAt(40, 40).r, 60);
  EXPECT_EQ(b->PixelAt(40, 40).g, 10 * 5);
  EXPECT_EQ(b->PixelAt(300, 300).r, 180);
  EXPECT_EQ(b->PixelAt(500, 500).r, 120);
  b->EndFrame();
  b->Upcoming({"spr_optbad"}, 1.5);
  const auto fault = b->PictureFault(true);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find(assets / "spr_optbad.png"), std::string::npos) << *fault;
}

// Backgrounds not drawn for a while keep only their packed pixels and come back the same, both
// when announced ahead (a transition's target) and when drawn unannounced.
TEST(PictureLoadingTest, BackgroundsReleasedComeBackWithTheirPixels) {
  TempAssets assets;
  const auto a = [](int x, int y) { return Rgba{x % 251, y % 241, (x * y) % 239, 255}; };
  const auto c = [](int x, int y) { return Rgba{200, (x + y) % 256, x % 7, 255}; };
  assets.Png("fondo_a", 600, 1080, a);
  assets.Png("fondo_c", 600, 1080, c);
  auto b = SdlBackend::Create(Loading(assets.path(), {}, 3));
  const auto shows = [&](const std::function<Rgba(int, int)>& want, const char* when) {
    for (const auto& [x, y] : {std::pair{0, 0}, {599, 1079}, {313, 777}, {42, 1000}}) {
      const Rgba w = want(x, y);
      const auto got = b->PixelAt(x, y);
      EXPECT_TRUE(got.r == w.r && got.g == w.g && got.b == w.b) << when << " at " << x << "," << y;
    }
  };
  const auto draw = [&](const std::string& name) {
    b->BeginFrame();
    b->Sprite(name, 300, 540, 1, 1, 1);
  };
  // Draws `name` until `released` textures went (the other picture's: packing it takes the
  // packer a few milliseconds), at least 40 frames. Frames this bare take the store's lock
  // so often that the loader could wait long for it: they leave it a millisecond meanwhile.
  const auto play_until = [&](const std::string& name, long released) {
    for (int f = 0; f < 40 || (b->pictures_released() < released && f < 5000); ++f) {
      draw(name);
      b->EndFrame();
      if (f >= 40) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(b->pictures_released(), released);
  };
  draw("fondo_a");
  shows(a, "first drawn");
  b->EndFrame();
  play_until("fondo_c", 1);
  b->Upcoming({"fondo_a"}, 1);
  for (int f = 0; f < 10; ++f) draw("fondo_c"), b->EndFrame();
  draw("fondo_a");
  shows(a, "announced");
  b->EndFrame();
  play_until("fondo_a", 2);
  draw("fondo_c");
  shows(c, "unannounced");
  b->EndFrame();
  EXPECT_FALSE(b->PictureFault(true).has_value());
}

// The first frames' background is not packed, but its texture goes as the others' do and it
// comes back from its file; a background named Likely is restored before it is drawn and kept
// while it stays likely.
TEST(PictureLoadingTest, TheFirstBackgroundAndLikelyOnesComeBackWithTheirPixels) {
  TempAssets assets;
  const auto s = [](int x, int y) { return Rgba{x % 199, 17, (x + 3 * y) % 211, 255}; };
  const auto a = [](int x, int y) { return Rgba{x % 251, y % 241, (x * y) % 239, 255}; };
  assets.Png("fondo_s", 600, 1080, s);
  assets.Png("fondo_a", 600, 1080, a);
  BackendOptions o = Loading(assets.path(), {}, 3);
  o.first_sprites = {"fondo_s"};
  auto b = SdlBackend::Create(o);
  const auto shows = [&](const std::function<Rgba(int, int)>& want, const char* when) {
    for (const auto& [x, y] : {std::pair{0, 0}, {599, 1079}, {313, 777}, {42, 1000}}) {
      const Rgba w = want(x, y);
      const auto got = b->PixelAt(x, y);
      EXPECT_TRUE(got.r == w.r && got.g == w.g && got.b == w.b) << when << " at " << x << "," << y;
    }
  };
  const auto play = [&](const std::string& name, int frames) {
    for (int f = 0; f < frames; ++f) {
      b->BeginFrame();
      b->Sprite(name, 300, 540, 1, 1, 1);
      b->EndFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  b->BeginFrame();
  b->Sprite("fondo_s", 300, 540, 1, 1, 1);
  shows(s, "first frame");
  b->EndFrame();
  play("fondo_a", 40);
  ASSERT_EQ(b->pictures_released(), 1);  // the first frames' background
  b->Likely({"fondo_s"});
  play("fondo_a", 100);
  EXPECT_EQ(b->pictures_released(), 1);  // restored ahead and kept while likely
  b->Likely({});
  play("fondo_a", 40);
  EXPECT_EQ(b->pictures_released(), 2);  // it had come back without being drawn
  b->BeginFrame();
  b->Sprite("fondo_s", 300, 540, 1, 1, 1);
  shows(s, "drawn again, from its file");
  b->EndFrame();
  EXPECT_FALSE(b->PictureFault(true).has_value());
}

TEST(PictureLoadingTest, BrokenPictureFoundLateIsTheFirstBrokenOneInFileOrder) {
  TempAssets assets;
  for (int i = 0; i < 30; ++i) assets.SolidPng("spr_a" + std::to_string(100 + i), 64, 64, {10, 20, 30, 255});
  assets.WriteFile("spr_z1.png", "\x89PNG\r\n\x1a\nnot really");
  assets.WriteFile("spr_z2.png", "");
  std::unique_ptr<SdlBackend> b;
  ASSERT_NO_THROW(b = SdlBackend::Create(Loading(assets.path(), {"spr_z1", "spr_z2"}, 2)));
  for (int i = 0; i < 2; ++i) {
    Frame(*b, "spr_a100");
    b->EndFrame();
  }
  // Checked by the end of frame 2: known without waiting.
  const auto fault = b->PictureFault(false);
  ASSERT_TRUE(fault.has_value());
  EXPECT_NE(fault->find(assets / "spr_z1.png"), std::string::npos) << *fault;
  EXPECT_EQ(b->Size("spr_z1"), std::nullopt);
  // Synchronous loading names the same file and throws.
  try {
    SdlBackend::Create(Loading(assets.path(), {}, 0));
    ADD_FAILURE() << "no AssetError";
  } catch (const AssetError& e) {
    EXPECT_EQ(std::string(e.what()), *fault);
  }
}

TEST(PictureLoadingTest, OnlyARectangleOverTheWholeFrameAtFullOpacityHidesThePicturesBelow) {
  TempAssets assets;
  assets.SolidPng("spr_bg", 600, 1080, {200, 100, 50, 255});
  auto b = SdlBackend::Create(Loading(assets.path(), {}, 0));
  struct Case {
    double x2, y2, alpha;
    Color at_top, at_bottom;  // pixels (300, 100) and (300, 1000)
  } cases[] = {
      {600, 1080, 1, {0, 0, 255}, {0, 0, 255}},
      {600, 1080, 0.5, {100, 50, 152}, {100, 50, 152}},
      {600, 500, 1, {0, 0, 255}, {200, 100, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y2 + c.alpha);
    b->BeginFrame();
    b->Sprite("spr_bg", 300, 540, 1, 1, 1);
    b->Rect(0, 0, c.x2, c.y2, Color{0, 0, 255}, c.alpha);
    for (auto [y, want] : {std::pair{100, c.at_top}, std::pair{1000, c.at_bottom}}) {
      const Color got = b->PixelAt(300, y);
      EXPECT_LE(std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b), 3)
          << y << ": " << got.r << "," << got.g << "," << got.b;
    }
    b->EndFrame();
  }
}

// The built binary with one picture spoilt: exit 3, one line naming the file and the problem,
// nothing from libpng, and the run ends before the splash does.
class PictureFaultRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vellaro_pic_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    assets_ = dir_ / "assets";
    fs::copy(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets", assets_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& args, std::string* err) {
    const std::string errfile = (dir_ / "stderr.txt").string();
    const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --storage " + (dir_ / "store").string() +
                            " --log " + (dir_ / "log.txt").string() + " --assets " + assets_.string() + " " +
                            args + " 2>" + errfile;
    const int status = std::system(cmd.c_str());
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    *err = ss.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_, assets_;
};

TEST_F(PictureFaultRun, EachBrokenPictureGivesCodeThreeAndOneLine) {
  struct Case {
    const char* file;  // splash, menu, last option picture (loaded last, kept out of memory)
    std::function<void(const fs::path&)> spoil;
    const char* problem;  // null: any reason after the file name
  };
  const Case cases[] = {
      {"pictures/quiz/test4/spr_test4_img40.png", [](const fs::path& p) { std::ofstream(p, std::ios::trunc) << "not a png"; },
       "not a PNG file"},
      {"pictures/screens/fondo_room_menu.png", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }, "the file is empty"},
      {"pictures/screens/fondo_room_portada.png", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); },
       "the file ends early"},
      {"pictures/buttons/spr_menu2.png",
       [](const fs::path& p) {  // damage the compressed pixels, keep the chunk layout
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(fs::file_size(p) / 2));
         f.write("\x13\x37\x13\x37\x13\x37\x13\x37", 8);
       },
       nullptr},  // libpng's own reason, whichever check trips first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = assets_ / c.file;
    const fs::path keep = dir_ / "original.png";
    fs::copy_file(path, keep, fs::copy_options::overwrite_existing);
    c.spoil(path);
    std::string err;
    EXPECT_EQ(Run("--frames 1", &err), 3);
    EXPECT_NE(err.find(path.string()), std::string::npos) << err;
    if (c.problem) {
      EXPECT_NE(err.find(c.problem), std::string::npos) << err;
    }
    EXPECT_GT(err.size(), err.find(path.string() + ": ") + path.string().size() + 3) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find("libpng"), std::string::npos) << err;
    fs::copy_file(keep, path, fs::copy_options::overwrite_existing);
  }
}

TEST_F(PictureFaultRun, BrokenPictureStopsTheRunBeforeTheSplashEnds) {
  std::ofstream(assets_ / "pictures/quiz/test4/spr_test4_img40.png", std::ios::trunc) << "junk";
  const std::string trace = (dir_ / "t.jsonl").string();
  std::string err;
  ASSERT_EQ(Run("--frames 300 --trace " + trace, &err), 3) << err;
  std::ifstream in(trace);
  std::string line, last;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.find("\"switch\""), std::string::npos) << line;
    last = line;
  }
  ASSERT_FALSE(last.empty());
  const long frame = std::stol(last.substr(last.find(':') + 1));
  EXPECT_LT(frame, 102) << last;
}

}  // namespace
}  // namespace vellaro::sdl
