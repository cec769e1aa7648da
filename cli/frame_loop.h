#pragma once
// One frame of a run after another: the script's events for the frame, the app's frame, the
// simulated services' own screens and the script's outputs; then how the run ended.
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "cli/frame_times.h"
#include "cli/options.h"
#include "cli/run_inputs.h"
#include "cli/run_platform.h"

namespace vellaro::cli {

class FrameLoop {
 public:
  FrameLoop(const Options& options, const RunScript& script, RunPlatform& platform, App& app);

  // Plays frame `frame` (from 1); false once the run is over (frames done, window closed, the
  // app ended, a stop signal or a broken picture). The browser calls it once a frame.
  bool Step(long frame);
  // The run's exit code, once Step has returned false: flushes the trace and reports failed
  // outputs on the way.
  int Finish();
  // Ends a run stopped by a fault of its own reading (content read after the first frame): the
  // trace written as far as it was played.
  void Abandon();
  // Times every frame into `times` (--frame-times).
  void TimeFrames(std::unique_ptr<FrameTimes> times) { times_ = std::move(times); }

 private:
  // The script's events of `frame`: input joins `input`, outputs to write after drawing
  // join `after`, the rest act at once.
  void DeliverScript(long frame, std::vector<InputEvent>& input, std::vector<const ScriptEvent*>& after);
  void WriteOutputs(const std::vector<const ScriptEvent*>& after);
  void OutputError(const std::string& message);
  bool PictureFailed(bool wait);
  // A key of keyboard play: moves the focus, or taps the control it acts on through `give`.
  template <class Give>
  void KeyPress(const InputEvent& key, Give& give);
  // Says which shots and drawlists fell after the frame the app ended in (the run ends as failed).
  void NotTaken();
  // The frame ruler's name for what a frame shows: the screen and what lies over it.
  std::string FrameLabel() const;

  const Options& options_;
  const RunScript& script_;
  RunPlatform& p_;
  App& app_;
  long last_;               // the last frame to play; -1: until the app or the window ends
  long played_ = 0;         // the last frame played
  bool output_failed_ = false;  // an output failed: the run goes on but ends as failed
  bool picture_failed_ = false;
  std::unique_ptr<FrameTimes> times_;
};

}  // namespace vellaro::cli
