#include "cli/run.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/app.h"
#include "app/screen_table.h"
#include "build_settings.h"
#include "cli/basics.h"
#include "cli/script.h"
#include "cli/specimen.h"
#include "cli/stop_signal.h"
#include "cli/store_shots.h"
#include "platform/input_file.h"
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
#include "data/content_error.h"
#include "platform/trace/drawlist_canvas.h"
#include "platform/trace/trace_writer.h"
#include "platform/trace/traced_services.h"

namespace vellaro::cli {

namespace fs = std::filesystem;

std::string ResolveAssetsDir(const Options& options) {
  if (options.assets) {
    // "assets/" and "assets" name the same folder; messages show its files without "//".
    std::string dir = *options.assets;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path beside = exe.parent_path() / "assets";
    if (fs::is_directory(beside / "content", ec)) return beside.string();
  }
  return std::string(build::kAssetsSourceDir);
}

const char* const kNoWindowHint =
    "run with --headless, or under a virtual display: xvfb-run -s '-screen 0 1080x1920x24' vellaro";

namespace {

// The sounds the app plays: each must be there and decode.
const std::vector<std::string> kRequiredSounds = {"snd_portada_intro"};

struct Script {
  std::string name;
  std::vector<ScriptEvent> events;
  std::map<long, std::vector<const ScriptEvent*>> by_frame;
};

sim::AdsSettings ReadAdsFile(const std::string& path) {
  std::string text;
  try {
    text = ReadInputFile(path);
  } catch (const InputFileError& e) {
    throw sim::SettingsError(e.what());
  }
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

// A broken picture found while the run goes ends it like any other asset fault.
bool PictureFailed(sdl::SdlBackend& backend, bool wait) {
  const auto fault = backend.PictureFault(wait);
  if (fault) std::cerr << "vellaro: " << *fault << "\n";
  return fault.has_value();
}

long LastFrame(const Script& s) { return s.events.empty() ? 1 : s.events.back().frame; }

}  // namespace

sdl::BackendOptions AppBackendOptions(bool headless, const std::string& assets) {
  sdl::BackendOptions bo{headless, assets, App::RequiredSprites()};
  bo.required_sounds = kRequiredSounds;
  for (const auto& name : bo.required_sprites)  // option pictures: four a round, of 160
    if (name.rfind("spr_test", 0) == 0) bo.on_demand_sprites.push_back(name);
  bo.first_sprites = {app_screens().backgrounds.front()};  // the splash's: 10 ms of decoding
  bo.picture_check_frames = 90;  // decoded while the splash plays (102 frames), checked before it ends
  return bo;
}

int Run(const Options& o) {
  const std::string assets = ResolveAssetsDir(o);
  if (std::error_code ec; !fs::is_directory(assets, ec)) {
    std::cerr << "vellaro: assets folder " << assets << ": "
              << (fs::exists(assets, ec) ? "is not a folder" : "does not exist") << "\n";
    return 3;
  }
  if (o.specimen) return WriteSpecimens(assets, *o.specimen);
  if (o.store_shots) return WriteStoreShots(o, *o.store_shots);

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
  try {
    log = o.log ? std::make_unique<LineLog>(*o.log) : std::make_unique<LineLog>();
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 4;
  }
  std::unique_ptr<sdl::DesktopStorage> storage;
  try {
    storage = std::make_unique<sdl::DesktopStorage>(o.storage, *log);
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 2;
  }

  std::unique_ptr<sdl::SdlBackend> backend;
  try {
    sdl::BackendOptions bo = AppBackendOptions(o.headless, assets);
    bo.output_scale = o.output_scale;
    backend = sdl::SdlBackend::Create(bo);
  } catch (const sdl::AssetError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    if (!o.headless) std::cerr << "vellaro: no window could be opened; " << kNoWindowHint << "\n";
    return 1;
  }

  // Opened last, so a run that cannot start leaves no empty trace behind.
  std::unique_ptr<trace::TraceWriter> trace;
  try {
    trace = o.trace ? std::make_unique<trace::TraceWriter>(*o.trace)
                    : std::make_unique<trace::TraceWriter>();
  } catch (const std::exception& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 4;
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

  App app(platform, *data);
  tw.Frame(0);
  app.Start();

  // Outputs that failed; the run goes on (the trace stays useful) but ends as failed.
  bool output_failed = false;
  auto output_error = [&](const std::string& message) {
    std::cerr << "vellaro: " << message << "\n";
    output_failed = true;
  };
  const long last = o.frames ? *o.frames : (o.headless ? LastFrame(script) : -1);
  // One frame; false once the run is over.
  bool picture_failed = false;
  auto step = [&](long frame) {
    if ((last >= 0 && frame > last) || StopSignal()) return false;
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
    if (canvas.armed() && !canvas.Flush(&err)) output_error(err);
    for (const ScriptEvent* e : after) {
      if (e->cmd == ScriptEvent::Cmd::shot) {
        if (!backend->SavePng(e->text, &err))
          output_error(script.name + ":" + std::to_string(e->line) + ": shot: " + err);
      } else {
        tw.State(app.State());
      }
    }
    backend->EndFrame();
    if (PictureFailed(*backend, false)) {
      picture_failed = true;
      return false;
    }
    if (app.runtime().ended() || StopSignal()) return false;
    if (!o.headless && frame % 60 == 0) tw.Flush();  // a live window's trace can be read as it runs
    return true;
  };
  // How the run ended, once it has.
  auto finish = [&]() {
    if (picture_failed) {
      tw.Flush();
      return 3;
    }
    if (!tw.Flush()) output_error(tw.failure());
    if (!log->failure().empty()) output_error(log->failure());
    if (PictureFailed(*backend, true)) return 3;
    if (const int sig = StopSignal()) return 128 + sig;
    return output_failed ? 4 : 0;
  };
#ifdef __EMSCRIPTEN__
  // The browser calls back once a frame; the page learns when the app has ended.
  sdl::web::RunFrames([&](long frame) {
    if (step(frame)) return true;
    finish();
    return false;
  });
#else
  long frame = 1;
  while (step(frame)) ++frame;
  return finish();
#endif
}

}  // namespace vellaro::cli
