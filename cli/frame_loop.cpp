/*
 * Drives a run frame by frame: Step gathers window and script input, runs and draws the app, then
 * writes the script's outputs, until it returns false. Input is first offered to the simulated
 * ads, and only what they decline reaches the app. Failures gather in two flags that are not
 * cleared, so one bad output does not stop later frames. Finish, called after Step has returned
 * false, turns those flags and the stop signal into the exit code.
 */
#include "cli/frame_loop.h"

#include <chrono>
#include <iostream>

#include "ads/options_overlay.h"
#include "ads/rate_prompt.h"
#include "cli/stop_signal.h"
#include "core/transition.h"
#include "menu/exit_dialog.h"
#include "platform/trace/access_json.h"

namespace vellaro::cli {

// An explicit frame count wins; without one, a headless run stops after the script's last frame
// and a window plays on. With 300 frames asked for, Step(300) plays and Step(301) returns false.
// Options, script, platform and app are held by reference, so they must outlive the loop.
FrameLoop::FrameLoop(const Options& o, const RunScript& script, RunPlatform& platform, App& app)
    : options_(o),
      script_(script),
      p_(platform),
      app_(app),
      last_(o.frames ? *o.frames : (o.headless ? script.last_frame() : -1)) {
  // A key acts on the screen as it was last drawn: every frame's view is kept.
  for (const ScriptEvent& e : script.events)
    if (e.cmd == ScriptEvent::Cmd::key) p_.access().ReadEveryFrame();
}

void FrameLoop::OutputError(const std::string& message) {
  std::cerr << "vellaro: " << message << "\n";
  output_failed_ = true;
}

// A broken picture found while the run goes ends it like any other asset fault.
bool FrameLoop::PictureFailed(bool wait) {
  // Each call that finds a fault prints it; Step therefore records it in picture_failed_, and
  // Finish returns on that flag before asking again.
  const auto fault = p_.backend().PictureFault(wait);
  if (fault) std::cerr << "vellaro: " << *fault << "\n";
  return fault.has_value();
}

template <class Give>
void FrameLoop::KeyPress(const InputEvent& key, Give& give) {
  // Without a point there is nothing to press; with one, down and up land on the same spot in the
  // same frame, like a script's tap.
  if (const auto at = p_.access().keyboard().Key(key.key)) {
    give({InputEvent::Type::down, at->first, at->second});
    give({InputEvent::Type::up, at->first, at->second});
  }
}

// Events act in script order, so an ads command already governs the input that follows it in the
// same frame. The pointers put in `after` point into the script's own events.
void FrameLoop::DeliverScript(long frame, std::vector<InputEvent>& input, std::vector<const ScriptEvent*>& after) {
  const auto it = script_.by_frame.find(frame);
  if (it == script_.by_frame.end()) return;
  sim::SimAds& ads = p_.ads();
  // The simulated services' own screens take input first, as a phone's overlays do.
  auto give = [&](const InputEvent& ev) {
    if (!ads.OnInput(ev)) input.push_back(ev);
  };
  for (const ScriptEvent* e : it->second) {
    using C = ScriptEvent::Cmd;
    switch (e->cmd) {
      case C::tap:
      case C::down:
      case C::up:
        // A tap passes both tests and gives down then up; down passes only the first, up only the
        // second.
        if (e->cmd != C::up) give({InputEvent::Type::down, e->x, e->y});
        if (e->cmd != C::down) give({InputEvent::Type::up, e->x, e->y});
        break;
      case C::back: give({InputEvent::Type::back, 0, 0}); break;
      case C::notify: p_.notifications().Push(e->json); break;
      case C::ads: ads.Apply(sim::ApplyAdsSettings(e->json, ads.settings())); break;
      case C::ui: {
        std::string err;
        if (!ads.Ui(e->text, &err))
          std::cerr << "vellaro: " << script_.name << ":" << e->line << ": " << err << "\n";
        break;
      }
      case C::drawlist: p_.canvas().Arm(e->text); break;
      case C::key: KeyPress(InputEvent{InputEvent::Type::key, 0, 0, e->key}, give); break;
      // The request must come before the app's frame runs, since that is when the view is wanted;
      // the entry itself is written after drawing.
      case C::a11y: p_.access().WantThisFrame(); after.push_back(e); break;
      case C::shot:
      case C::state: after.push_back(e); break;
    }
  }
}

void FrameLoop::WriteOutputs(const std::vector<const ScriptEvent*>& after) {
  std::string err;
  if (p_.canvas().armed() && !p_.canvas().Flush(&err)) OutputError(err);
  for (const ScriptEvent* e : after) {
    if (e->cmd == ScriptEvent::Cmd::shot) {
      if (!p_.backend().SavePng(e->text, &err))
        OutputError(script_.name + ":" + std::to_string(e->line) + ": shot: " + err);
    } else if (e->cmd == ScriptEvent::Cmd::a11y) {
      if (const AccessView* view = p_.access().view()) p_.trace().Access(trace::AccessJson(*view));
    } else {
      p_.trace().State(app_.State());
    }
  }
}

// Outputs of the ending frame itself were still written, hence the strict comparison: if the app
// ended in frame 80, a shot at 80 is fine and one at 95 is reported.
void FrameLoop::NotTaken() {
  for (const ScriptEvent& e : script_.events)
    if (e.frame > played_ && IsOutput(e))
      OutputError(script_.name + ":" + std::to_string(e.line) + ": " + CommandName(e.cmd) + " " + e.text +
                  " was never taken: the app ended in frame " + std::to_string(played_));
}

std::string FrameLoop::FrameLabel() const {
  Runtime& rt = app_.runtime();
  std::string label = rt.screen_name(rt.screen());
  if (rt.exists<btn_no_app>()) label += "+exit_dialog";
  if (rt.exists<ventana_votame>()) label += "+rate_prompt";
  if (rt.exists<menu_votar>()) label += "+options";
  if (p_.ads().InterstitialShowing()) label += "+interstitial";
  if (p_.ads().ConsentFormShowing()) label += "+consent_form";
  if (rt.exists<fade>()) label += "+fade";
  return label;
}

bool FrameLoop::Step(long frame) {
  // Tested before played_ is set, so played_ keeps the number of the last frame really entered.
  if ((last_ >= 0 && frame > last_) || StopSignal()) return false;
  played_ = frame;
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  trace::TraceWriter& tw = p_.trace();
  tw.Frame(frame);
  p_.ads().Tick(frame);
  p_.review().Tick(frame);

  std::vector<InputEvent> input;
  bool quit = false;
  auto give = [&](const InputEvent& ev) {
    if (!p_.ads().OnInput(ev)) input.push_back(ev);
  };
  for (const InputEvent& e : p_.backend().PollInput(&quit)) {
    if (e.type == InputEvent::Type::key) KeyPress(e, give);
    else give(e);
  }
  if (quit) return false;
  std::vector<const ScriptEvent*> after;  // shot and state: after drawing
  DeliverScript(frame, input, after);

  p_.backend().BeginFrame();
  // What no one sees is not drawn: the app under the test interstitial's opaque cover, and
  // frames between store pictures' shots.
  const bool unseen = options_.draw_shot_frames_only && after.empty() && !p_.canvas().armed();
  // Hiding covers only the app's drawing here; the next call lifts it for the ads' own screens
  // unless the whole frame goes unseen.
  p_.backend().Hide(unseen || p_.ads().InterstitialShowing());
  app_.runtime().RunFrame(input);
  p_.backend().Hide(unseen);
  p_.ads().Draw(p_.canvas());
  p_.access().keyboard().DrawRing(p_.canvas());
  p_.backend().Hide(false);
  const auto t_outputs = Clock::now();
  // Outputs are written before EndFrame, and their time is taken out of the recorded work, so a
  // slow shot does not count as frame cost.
  WriteOutputs(after);
  p_.access().EndFrame();
  const auto outputs = Clock::now() - t_outputs;
  p_.backend().EndFrame();
  if (times_) times_->Record(frame, FrameLabel(), Clock::now() - t0 - outputs);
  if (PictureFailed(false)) {
    picture_failed_ = true;
    return false;
  }
  if (app_.runtime().ended() || StopSignal()) return false;
  if (!options_.headless && frame % 60 == 0) tw.Flush();  // a live window's trace can be read as it runs
  return true;
}

void FrameLoop::Abandon() {
  if (!p_.trace().Flush()) OutputError(p_.trace().failure());
}

// The first matching case decides the code: 3 for a broken picture, 128 plus the signal (143 for
// SIGTERM, 15), 4 for a failed output, else 0.
int FrameLoop::Finish() {
  // An answer kept only in memory: one more try as the app ends, and what it loses is said.
  for (const std::string& lost : p_.storage().GiveUpUnwritten())
    OutputError("storage: cannot write " + lost + " as the app ends; the answer kept for this run is lost");
  trace::TraceWriter& tw = p_.trace();
  if (picture_failed_) {
    tw.Flush();
    return 3;
  }
  if (!tw.Flush()) OutputError(tw.failure());
  if (std::string err; times_ && !times_->Close(&err)) OutputError(err);
  if (!p_.log().failure().empty()) OutputError(p_.log().failure());
  if (PictureFailed(true)) return 3;
  if (const int sig = StopSignal()) return 128 + sig;
  // Must precede the return, as it can set output_failed_.
  if (app_.runtime().ended()) NotTaken();
  return output_failed_ ? 4 : 0;
}

}  // namespace vellaro::cli
