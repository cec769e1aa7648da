#pragma once
// The run's outside files, read and checked before anything starts: the script and the
// simulated ads settings.
#include <map>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/script.h"
#include "platform/sim/ads_settings.h"

namespace vellaro::cli {

// A stage of the run that cannot go on: the exit code and the one line that says why.
struct RunStop {
  int code;
  std::string message;
};

struct RunScript {
  std::string name;
  std::vector<ScriptEvent> events;
  std::map<long, std::vector<const ScriptEvent*>> by_frame;
  long last_frame() const { return events.empty() ? 1 : events.back().frame; }
};

struct RunInputs {
  RunScript script;
  sim::AdsSettings ads;
};

// Reads --script and --ads and checks every `ads` line, every output folder the script names,
// that every shot and drawlist falls within --frames, and that no output is the same file as an
// input or another output or lies inside the assets folder `assets`; throws RunStop (exit 2)
// naming the file and line.
RunInputs ReadRunInputs(const Options& options, const std::string& assets);

// Refuses (RunStop, exit 2) a folder that --specimen or --store-shots would write into inside
// the assets folder `assets`.
void CheckPictureFolder(const Options& options, const std::string& assets);

}  // namespace vellaro::cli
