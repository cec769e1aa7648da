#include "cli/run.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/app.h"
#include "build_settings.h"
#include "cli/basics.h"
#include "cli/script.h"
#include "cli/specimen.h"
#include "platform/sdl/asset_error.h"
#include "platform/sdl/desktop_phone.h"
#include "platform/sdl/desktop_storage.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sim/ads_settings.h"
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_review.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web_browser.h"
#endif
#include "platform/trace/drawlist_canvas.h"
#include "platform/trace/trace_writer.h"
#include "platform/trace/traced_services.h"
#include "text/content_error.h"

namespace vellaro::cli {

namespace fs = std::filesystem;

std::string ResolveAssetsDir(const Options& options) {
  if (options.assets) return *options.assets;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside / "content", ec)) return beside.string();
  }
  return std::string(build::kAssetsSourceDir);
}

namespace {

// Ctrl-C or a polite kill ends the run at the end of the frame, so the trace is complete.
std::atomic<bool> g_stop{false};
extern "C" void OnStopSignal(int) { g_stop = true; }

struct Script {
  std::string name;
  std::vector<ScriptEvent> events;
  std::map<long, std::vector<const ScriptEvent*>> by_frame;
};

sim::AdsSettings ReadAdsFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw sim::SettingsError(path + ": cannot read");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    return sim::ParseAdsSettingsText(text, sim::AdsSettings{});
  } catch (const sim::SettingsError& e) {
    throw sim::SettingsError(path + ": " + e.what());
  }
}

// Every `ads` line must hold good settings before the run starts: no half-runs.
void CheckScriptAds(const Script& s, sim::AdsSettings base) {
  for (const ScriptEvent& e : s.events) {
    if (e.cmd != ScriptEvent::Cmd::ads) continue;
    try {
      base = sim::ApplyAdsSettings(e.json, base);
    } catch (const sim::SettingsError& err) {
      throw sim::SettingsError(s.name + ":" + std::to_string(e.line) + ": ads: " + err.what());
    }
  }
}

// Screenshots and drawlists go into folders that must exist before the run starts.
void CheckScriptOutputs(const Script& s) {
  for (const ScriptEvent& e : s.events) {
    if (e.cmd != ScriptEvent::Cmd::shot && e.cmd != ScriptEvent::Cmd::drawlist) continue;
    fs::path parent = fs::path(e.text).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec))
      throw std::runtime_error(s.name + ":" + std::to_string(e.line) + ": " +
                               (e.cmd == ScriptEvent::Cmd::shot ? "shot" : "drawlist") +
                               ": folder " + parent.string() + " does not exist");
  }
}

long LastFrame(const Script& s) { return s.events.empty() ? 1 : s.events.back().frame; }

}  // namespace

int Run(const Options& o) {
  const std::string assets = ResolveAssetsDir(o);
  if (o.specimen) return WriteSpecimens(assets, *o.specimen);

  Script script;
  sim::AdsSettings ads_settings;
  std::unique_ptr<AppData> data;
  try {
    if (o.script) {
      script.name = *o.script;
      script.events = ParseScript(*o.script);
      for (const auto& e : script.events) script.by_frame[e.frame].push_back(&e);
    }
    if (o.ads) ads_settings = ReadAdsFile(*o.ads);
    CheckScriptAds(script, ads_settings);
    CheckScriptOutputs(script);
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 2;
  }
  try {
    data = AppData::Load(assets);
  } catch (const ContentError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  }

  std::unique_ptr<LineLog> log;
  std::unique_ptr<trace::TraceWriter> trace;
  std::unique_ptr<sdl::DesktopStorage> storage;
  try {
    log = o.log ? std::make_unique<LineLog>(*o.log) : std::make_unique<LineLog>();
    trace = o.trace ? std::make_unique<trace::TraceWriter>(*o.trace)
                    : std::make_unique<trace::TraceWriter>();
    storage = std::make_unique<sdl::DesktopStorage>(o.storage, *log);
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 2;
  }

  std::unique_ptr<sdl::SdlBackend> backend;
  try {
    backend = sdl::SdlBackend::Create({o.headless, assets, App::RequiredSprites()});
  } catch (const sdl::AssetError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    if (!o.headless) std::cerr << "vellaro: no window could be opened; try --headless\n";
    return 1;
  }

  unsigned long seed = o.seed ? *o.seed
                              : static_cast<unsigned long>(
                                    std::chrono::steady_clock::now().time_since_epoch().count());
  SeededRandom random(seed);
  Notifications notifications;
  sdl::DesktopPhone phone(o.lang, o.device_id, o.headless, *log, backend.get());
  sim::SimAds ads(notifications, *log, ads_settings);
  sim::SimReview review(notifications, ads.settings());

  trace::TraceWriter& tw = *trace;
  trace::TracedDisplay t_display(*backend, tw);
  trace::TracedAudio t_audio(*backend, tw);
  trace::TracedStorage t_storage(*storage, tw);
  trace::TracedPhone t_phone(phone, tw);
  trace::TracedAds t_ads(ads, tw);
  trace::TracedReview t_review(review, tw);
  trace::TracedLog t_log(*log, tw);
  trace::DrawlistCanvas canvas(*backend);
  Platform platform{canvas,   *backend, t_display, t_audio, t_storage,     t_phone,
                    t_ads,    t_review, random,    t_log,   notifications, tw};

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  App app(platform, *data);
  tw.Frame(0);
  app.Start();

  const long last = o.frames ? *o.frames : (o.headless ? LastFrame(script) : -1);
  // One frame; false once the run is over.
  auto step = [&](long frame) {
    if (last >= 0 && frame > last) return false;
    tw.Frame(frame);
    ads.Tick(frame);
    review.Tick(frame);

    std::vector<InputEvent> input;
    bool quit = false;
    for (const InputEvent& e : backend->PollInput(&quit))
      if (!ads.OnInput(e)) input.push_back(e);
    if (quit) return false;

    std::vector<const ScriptEvent*> after;  // shot, drawlist output and state: after drawing
    if (auto it = script.by_frame.find(frame); it != script.by_frame.end()) {
      for (const ScriptEvent* e : it->second) {
        using C = ScriptEvent::Cmd;
        InputEvent ev;
        switch (e->cmd) {
          case C::tap:
          case C::down:
          case C::up:
            if (e->cmd != C::up) {
              ev = {InputEvent::Type::down, e->x, e->y};
              if (!ads.OnInput(ev)) input.push_back(ev);
            }
            if (e->cmd != C::down) {
              ev = {InputEvent::Type::up, e->x, e->y};
              if (!ads.OnInput(ev)) input.push_back(ev);
            }
            break;
          case C::back:
            ev = {InputEvent::Type::back, 0, 0};
            if (!ads.OnInput(ev)) input.push_back(ev);
            break;
          case C::notify: notifications.Push(e->json); break;
          case C::ads: ads.Apply(sim::ApplyAdsSettings(e->json, ads.settings())); break;
          case C::ui: {
            std::string err;
            if (!ads.Ui(e->text, &err))
              std::cerr << "vellaro: " << script.name << ":" << e->line << ": " << err << "\n";
            break;
          }
          case C::drawlist: canvas.Arm(e->text); break;
          case C::shot:
          case C::state: after.push_back(e); break;
        }
      }
    }

    backend->BeginFrame();
    app.runtime().RunFrame(input);
    ads.Draw(canvas);
    std::string err;
    if (canvas.armed() && !canvas.Flush(&err)) std::cerr << "vellaro: " << err << "\n";
    for (const ScriptEvent* e : after) {
      if (e->cmd == ScriptEvent::Cmd::shot) {
        if (!backend->SavePng(e->text, &err))
          std::cerr << "vellaro: " << script.name << ":" << e->line << ": shot: " << err << "\n";
      } else {
        tw.State(app.State());
      }
    }
    backend->EndFrame();
    if (app.runtime().ended() || g_stop) return false;
    if (!o.headless && frame % 60 == 0) tw.Flush();  // a live window's trace can be read as it runs
    return true;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls back once a frame; the page learns when the app has ended.
  sdl::web::RunFrames([&](long frame) {
    if (step(frame)) return true;
    tw.Flush();
    return false;
  });
#else
  long frame = 1;
  while (step(frame)) ++frame;
  tw.Flush();
  return 0;
#endif
}

}  // namespace vellaro::cli
