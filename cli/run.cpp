#include "cli/run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#ifndef __EMSCRIPTEN__
#include <exception>
#include <thread>
#endif

#include "app/app.h"
#include "app/screen_table.h"
#include "build_settings.h"
#include "cli/frame_loop.h"
#include "cli/run_inputs.h"
#include "cli/run_platform.h"
#include "cli/specimen.h"
#include "cli/stop_signal.h"
#include "cli/store_shots.h"
#include "data/content_error.h"
#include "data/languages.h"
#include "data/page_texts.h"
#include "platform/sdl/below_drawing.h"
#include "platform/sdl/process_memory.h"
#include "platform/sdl/startup_clock.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"
#endif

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

namespace {

// The sounds the app plays: each must be there and decode.
const std::vector<std::string> kRequiredSounds = {"snd_portada_intro"};

// The assets folder must be there before anything else is read from it.
void CheckAssetsDir(const std::string& assets) {
  if (std::error_code ec; !fs::is_directory(assets, ec))
    throw RunStop{3, "assets folder " + assets + ": " + (fs::exists(assets, ec) ? "is not a folder" : "does not exist")};
}

// The page's texts: the app shows one of them, the copy notice.
std::unique_ptr<PageTexts> LoadPageTexts(const std::string& assets) {
  try {
    return std::make_unique<PageTexts>(PageTexts::Load(assets + "/content/page_texts.toml"));
  } catch (const ContentError& e) {
    throw RunStop{3, e.what()};
  }
}

}  // namespace

sdl::BackendOptions AppBackendOptions(bool headless, const std::string& assets) {
  sdl::BackendOptions bo{headless, assets, App::RequiredSprites()};
  bo.required_sounds = kRequiredSounds;
  for (const auto& name : bo.required_sprites)  // option pictures: four a round, of 160
    if (name.rfind("spr_test", 0) == 0) bo.on_demand_sprites.push_back(name);
  bo.first_sprites = {app_screens().backgrounds.front()};  // the splash's: 10 ms of decoding
  bo.picture_check_frames = 90;  // checked at start, decoded ahead while the splash plays
  return bo;
}

namespace {

// What a run holds from its start to its end: in the browser, where the frames go on after
// main has returned, as long as the page.
struct Session {
  explicit Session(const Options& o) : options(o) {}
  const Options& options;
  std::string assets;
  std::unique_ptr<AppData> data;
  std::unique_ptr<PageTexts> page;
  std::unique_ptr<RunInputs> inputs;
  std::unique_ptr<sdl::SdlBackend::Opening> opening;  // the page: the backend in stages
  std::unique_ptr<RunPlatform> platform;
  std::unique_ptr<App> app;
  std::unique_ptr<FrameLoop> loop;
};

// The exit code of a start-up step that stopped the run, its reason written out.
int Stopped(const RunStop& stop) {
  // A stop signal that ended a wait (a script pipe no one writes to, an output pipe no one
  // reads) is the reason the run ends.
  if (const int sig = StopSignal()) return 128 + sig;
  std::cerr << "vellaro: " << stop.message << "\n";
  return stop.code;
}

// The start-up's steps after the command line, in order; each throws RunStop to stop. A stop
// signal during start-up is kept and acted on before frame 1, once the trace holds frame 0;
// start-up itself is bounded (pictures checked, not decoded; sounds refused by their length
// before decoding), so that is a few tens of milliseconds at most.
void ReadInputs(Session& s) {
  s.inputs = std::make_unique<RunInputs>(ReadRunInputs(s.options, s.assets));
  sdl::StartupStamp("inputs");
}

// The content in steps of a file or a few (on the page, each well under 100 ms at 4x CPU).
template <std::size_t kFrom, std::size_t kTo>
void ReadContent(Session& s) {
  if (!s.data) s.data = std::make_unique<AppData>();
  try {
    for (std::size_t part = kFrom; part < kTo; ++part) s.data->LoadPart(part, s.assets);
  } catch (const ContentError& e) {
    throw RunStop{3, e.what()};
  }
  if (kTo == AppData::kParts) {
    s.page = LoadPageTexts(s.assets);
    sdl::StartupStamp("content");
  }
}

void OpenPlatform(Session& s) {
  sim::AdsSettings ads = s.inputs->ads;
#ifdef __EMSCRIPTEN__
  // The page's own ads service serves nothing; the simulated one only when asked (?ads=sim).
  if (!sdl::web::SimulatedAdsAsked()) ads = sim::NoInventory();
#endif
  s.platform = std::make_unique<RunPlatform>(s.options, s.assets, ads, s.opening ? s.opening->Take() : nullptr);
  // The page's texts may still be being read: the notice reads them when a copy is made.
  s.platform->phone().SetCopiedNotice(
      [&s](const std::string& code) { return s.page->text("copied", language_for(code)); });
}

void StartApp(Session& s) {
  s.app = std::make_unique<App>(s.platform->platform(), *s.data);
  s.platform->trace().Frame(0);
  s.app->Start();
  s.loop = std::make_unique<FrameLoop>(s.options, s.inputs->script, *s.platform, *s.app);
  if (auto times = s.platform->TakeFrameTimes()) s.loop->TimeFrames(std::move(times));
}

using Step = void (*)(Session&);
#ifdef __EMSCRIPTEN__
// The page opens the backend a stage a task, ahead of the rest of the platform (its storage
// failure, exit 2 natively, is then reported after the assets' checks).
void OpenBackendStage(Session& s) {
  try {
    if (!s.opening) s.opening = std::make_unique<sdl::SdlBackend::Opening>(RunBackendOptions(s.options, s.assets));
    s.opening->Next();
  } catch (...) {
    StopForBackend(s.options);
  }
}
static_assert(sdl::SdlBackend::Opening::kStages == 5, "one step a stage");
// The page's steps, each in a task of its own (the desktop's run reads the content on a thread
// instead: see Run): a file a task, the six languages' tests one by one.
constexpr Step kSteps[] = {ReadInputs,        ReadContent<0, 1>, ReadContent<1, 2>, ReadContent<2, 3>,
                           ReadContent<3, 4>, ReadContent<4, 5>, ReadContent<5, 6>, ReadContent<6, 7>,
                           ReadContent<7, 8>, ReadContent<8, 9>, ReadContent<9, AppData::kParts>,
                           OpenBackendStage,  OpenBackendStage,  OpenBackendStage,  OpenBackendStage,
                           OpenBackendStage,  OpenPlatform};
#endif

// 0 to go on, else the run's exit code.
int RunStep(Step step, Session& s) {
  try {
    step(s);
    return 0;
  } catch (const RunStop& stop) {
    return Stopped(stop);
  }
}

#ifdef __EMSCRIPTEN__
// The page: each step in a task of its own, then the frames from the browser's frame callback
// (the page learns when the app has ended). The session lives as long as the page.
void StartFrom(std::size_t next, Session* s) {
  if (next < std::size(kSteps)) {
    if (RunStep(kSteps[next], *s) != 0) return;  // the page shows the failure written out
    sdl::web::Later([next, s] { StartFrom(next + 1, s); });
    return;
  }
  StartApp(*s);
  sdl::web::RunFrames([s](long frame) {
    if (s->loop->Step(frame)) return true;
    s->loop->Finish();
    return false;
  });
}
#endif

}  // namespace

int Run(const Options& o) {
  sdl::SetUpProcessMemory();  // before any thread
  auto s = std::make_unique<Session>(o);
  try {
    s->assets = ResolveAssetsDir(o);
    CheckAssetsDir(s->assets);
    CheckPictureFolder(o, s->assets);
    if (o.specimen) return WriteSpecimens(s->assets, *o.specimen);
    if (o.store_shots) return WriteStoreShots(o, *o.store_shots);
  } catch (const RunStop& stop) {
    return Stopped(stop);
  }
#ifdef __EMSCRIPTEN__
  // Its first step too in a task of its own, apart from the runtime's start.
  sdl::web::Later([s = s.release()] { StartFrom(0, s); });
  return 0;
#else
  if (const int code = RunStep(ReadInputs, *s)) return code;
  // The content is read on a thread of its own below the drawing thread, beside the platform's
  // opening and the first frame, which reads none of it (the splash draws pictures only): it is
  // there from the second frame on. On one core it is read after the first frame instead, on
  // this thread. Either way bad content ends the run with exit 3 and its message once the first
  // frame is played.
  s->data = std::make_unique<AppData>();
  bool content_read = false;
  std::optional<RunStop> content_stop;
  std::exception_ptr content_failure;
  auto read_content = [&s, &content_read, &content_stop, &content_failure] {
    try {
      ReadContent<0, AppData::kParts>(*s);
    } catch (const RunStop& stop) {
      content_stop = stop;
    } catch (...) {
      content_failure = std::current_exception();
    }
    content_read = true;
  };
  std::thread content;
  if (sdl::UsableCores() > 1)
    content = std::thread([&read_content] {
      sdl::RunBelowDrawing();
      read_content();
    });
  // However the run ends (an exception from the platform's opening or a frame included), the
  // content's thread is joined before what it reads into goes.
  const sdl::JoinedAtScopeEnd joined{content};
  // The content read and its fault, if any: exit 3 once the thread is joined.
  auto content_code = [&]() -> int {
    if (content.joinable()) {
      content.join();
    } else if (!content_read) {
      read_content();
    }
    if (content_failure) std::rethrow_exception(content_failure);
    return content_stop ? Stopped(*content_stop) : 0;
  };
  try {
    OpenPlatform(*s);
  } catch (const RunStop& stop) {
    // A fault in the content is named before one of the platform's, as when it was read first.
    if (const int code = content_code()) return code;
    return Stopped(stop);
  }
  StartApp(*s);
  long frame = 1;
  for (bool more = true; more; ++frame) {
    more = s->loop->Step(frame);
    if (frame == 1) {
      if (const int code = content_code()) {
        s->loop->Abandon();
        return code;
      }
    }
  }
  const int code = s->loop->Finish();
#ifndef VELLARO_FULL_TEARDOWN
  // Every output is written by now (the trace flushed, the frame times closed, each stored
  // answer written or named as lost): what the run built is left for the process's end to take
  // back at once (see EndProcess) rather than taken apart piece by piece, loaders finishing a
  // picture no one draws, the audio device closed, every texture freed.
  if (o.process_ends_after) s.release();
#endif
  return code;
#endif
}

void EndProcess(int code) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
#ifdef VELLARO_FULL_TEARDOWN
  std::exit(code);
#else
  std::_Exit(code);
#endif
}

}  // namespace vellaro::cli
