// The desktop window on a bare X server (no window manager): F11 covers the display for real and
// the picture is letterboxed for the size the window really has. Without a display the test runs
// itself again under a virtual one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <string>

#include "platform/sdl/render/full_screen.h"
#include "platform/sdl/sdl_backend.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void PressF11AndSettle(SdlBackend& b) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&e);
  for (int i = 0; i < 20; ++i) {  // the X server answers the move and resize asynchronously
    bool quit = false;
    b.PollInput(&quit);
    b.BeginFrame();
    b.EndFrame();
    SDL_Delay(10);
  }
}

TEST(SdlWindowTest, F11WithoutWindowManagerCoversTheDisplayLetterboxed) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string cmd = "LSAN_OPTIONS=suppressions=" VELLARO_TEST_SOURCE_DIR "/tests/lsan_system_libs.supp "
                            "xvfb-run -a -s '-screen 0 1000x800x24' " + self +
                            " --gtest_filter=SdlWindowTest.F11WithoutWindowManagerCoversTheDisplayLetterboxed"
                            " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "the test failed under xvfb-run; run it there to see why";
    return;
  }
  testing::TempAssets assets;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The software renderer shows the fault as well as OpenGL, without Mesa's shutdown leaks.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  std::unique_ptr<SdlBackend> b;
  try {
    b = SdlBackend::Create({false, assets.path(), {}});
  } catch (const std::exception& e) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    GTEST_SKIP() << "no X11 window: " << e.what();
  }
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  SDL_Window* window = TheWindow();
  ASSERT_NE(window, nullptr);
  if (HasWindowManager(window)) GTEST_SKIP() << "a window manager runs here";
  int w0 = 0, h0 = 0;
  RealWindowSize(window, &w0, &h0);

  PressF11AndSettle(*b);
  SDL_Rect bounds;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
  int w = 0, h = 0;
  RealWindowSize(window, &w, &h);
  EXPECT_EQ(w, bounds.w);
  EXPECT_EQ(h, bounds.h);
  // The picture fills the real window's height, centred: scale and viewport from the real size.
  float sx = 0, sy = 0;
  SDL_RenderGetScale(SDL_GetRenderer(window), &sx, &sy);
  EXPECT_NEAR(sx, std::min(w / 600.0, h / 1080.0), 1e-3);
  SDL_Rect vp;
  SDL_RenderGetViewport(SDL_GetRenderer(window), &vp);
  EXPECT_NEAR((vp.x * 2 + vp.w) * sx, w, 2.0) << "centred across the real width";

  PressF11AndSettle(*b);
  RealWindowSize(window, &w, &h);
  EXPECT_EQ(w, w0);
  EXPECT_EQ(h, h0);
}

}  // namespace
}  // namespace vellaro::sdl
