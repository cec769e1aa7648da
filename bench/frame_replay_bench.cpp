// Every frame of a real script, timed one by one: the real app with the shipped assets on the
// headless software canvas, replayed from a fresh backend each repetition (empty caches, as in a
// real run). Per screen it reports the median and the heaviest frame as multiples of a memcpy of
// the 600 x 1080 x 4-byte frame timed right after every frame (the ruler of --frame-times), and
// the heaviest frames by number; with
// VELLARO_REPLAY_DUMP set it also prints every frame's cost to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/app.h"
#include "build_settings.h"
#include "cli/run.h"
#include "cli/script.h"
#include "menu/exit_dialog.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/fake_platform.h"

namespace {

using namespace vellaro;
using Clock = std::chrono::steady_clock;

const std::string kAssets(build::kAssetsSourceDir);
constexpr long kFrames = 1200;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One replay: each frame's cost in ms and what it showed.
struct Replay {
  std::vector<double> ms;
  std::vector<std::string> label;
  std::vector<double> memcpy_ms;  // the unit, timed right after each frame
};

// One memcpy of a whole frame, in ms.
double MemcpyMs() {
  static std::vector<unsigned char> from(600u * 1080u * 4u, 1), to(600u * 1080u * 4u);
  const auto t0 = Clock::now();
  std::memcpy(to.data(), from.data(), to.size());
  const double ms = Ms(Clock::now() - t0);
  from[to.size() / 3] = to[to.size() / 2] + 1;
  return ms;
}

Replay PlayOnce(const std::vector<cli::ScriptEvent>& script) {
  auto backend = sdl::SdlBackend::Create(cli::AppBackendOptions(true, kAssets));
  auto data = AppData::Load(kAssets);
  testing::FakeServices fakes;
  Notifications notes;
  Platform platform{*backend, *backend, *backend, *backend, fakes, fakes,
                    fakes,    fakes,    fakes,    fakes,    notes, fakes};
  App app(platform, *data);
  app.Start();
  Replay r;
  std::size_t next = 0;
  for (long frame = 1; frame <= kFrames; ++frame) {
    std::vector<InputEvent> input;
    for (; next < script.size() && script[next].frame == frame; ++next) {
      const auto& e = script[next];
      using C = cli::ScriptEvent::Cmd;
      if (e.cmd == C::tap || e.cmd == C::down) input.push_back({InputEvent::Type::down, e.x, e.y});
      if (e.cmd == C::tap || e.cmd == C::up) input.push_back({InputEvent::Type::up, e.x, e.y});
      if (e.cmd == C::back) input.push_back({InputEvent::Type::back, 0, 0});
    }
    std::string label = app.runtime().screen_name(app.runtime().screen());
    const auto t0 = Clock::now();
    backend->BeginFrame();
    app.runtime().RunFrame(input);
    backend->EndFrame();
    r.ms.push_back(Ms(Clock::now() - t0));
    r.memcpy_ms.push_back(MemcpyMs());
    if (app.runtime().exists<btn_no_app>()) label += " + exit dialog";
    r.label.push_back(label);
    if (app.runtime().ended()) break;
  }
  return r;
}

void BM_ReplayTour(benchmark::State& state) {
  const auto script = cli::ParseScript(kAssets + "/../bench/scripts/tour.txt");
  std::vector<Replay> runs;
  for (auto _ : state) runs.push_back(PlayOnce(script));
  std::vector<double> copies;
  for (const auto& r : runs) copies.insert(copies.end(), r.memcpy_ms.begin(), r.memcpy_ms.end());
  std::sort(copies.begin(), copies.end());
  const double copy = copies[copies.size() / 2];
  // Per frame, the median over the repetitions; then per screen.
  const std::size_t n = runs.front().ms.size();
  std::vector<double> frame_ms(n);
  for (std::size_t f = 0; f < n; ++f) {
    std::vector<double> v;
    for (const auto& r : runs) v.push_back(r.ms[f]);
    std::sort(v.begin(), v.end());
    frame_ms[f] = v[v.size() / 2];
  }
  std::map<std::string, std::vector<double>> by_screen;
  for (std::size_t f = 0; f < n; ++f) by_screen[runs.front().label[f]].push_back(frame_ms[f]);
  state.counters["copy_ms"] = copy;
  if (std::getenv("VELLARO_REPLAY_DUMP"))  // every frame: number, cost in copies, screen
    for (std::size_t f = 0; f < n; ++f)
      std::fprintf(stderr, "%zu %.2f %s\n", f + 1, frame_ms[f] / copy, runs.front().label[f].c_str());
  for (auto& [screen, v] : by_screen) {
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    state.counters[screen + "|frames"] = static_cast<double>(v.size());
    state.counters[screen + "|median"] = sorted[sorted.size() / 2] / copy;
    state.counters[screen + "|max"] = sorted.back() / copy;
  }
  std::vector<std::size_t> order(n);
  for (std::size_t f = 0; f < n; ++f) order[f] = f;
  std::sort(order.begin(), order.end(), [&](auto a, auto b) { return frame_ms[a] > frame_ms[b]; });
  for (std::size_t k = 0; k < std::min<std::size_t>(8, n); ++k)
    state.counters["heaviest|" + std::to_string(order[k] + 1) + "|" + runs.front().label[order[k]]] =
        frame_ms[order[k]] / copy;
}
BENCHMARK(BM_ReplayTour)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
