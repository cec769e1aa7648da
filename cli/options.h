#pragma once
// The command line of the vellaro executable.
#include <optional>
#include <string>

namespace vellaro::cli {

struct Options {
  bool headless = false;
  std::optional<long> frames;
  std::optional<std::string> script;
  std::optional<std::string> lang;
  std::optional<std::string> device_id;
  std::optional<std::string> storage;
  std::optional<unsigned long> seed;
  std::optional<std::string> ads;
  std::optional<std::string> trace;
  std::optional<std::string> log;
  bool verbose = false;  // the debug log to standard error as well
  std::optional<std::string> assets;
  std::optional<std::string> specimen;
  std::optional<std::string> store_shots;
  std::optional<std::string> frame_times;  // headless: one line of timings per frame
  // Not on the command line: output pixels per GUI unit of a headless run (store pictures).
  double output_scale = 1;
  // Not on the command line: headless frames without a shot or drawlist are not drawn (store
  // pictures, where only the shot frames are ever seen).
  bool draw_shot_frames_only = false;
  // Not on the command line: the process ends right after this run, so what the run built is
  // left for the process's end to take back (store pictures run several in one process).
  bool process_ends_after = true;
};

// Parses argv; on --help or a bad command line prints to stdout/stderr and returns the exit code
// to end with in *exit_code (0 for help, 2 for a bad line).
std::optional<Options> ParseCommandLine(int argc, char** argv, int* exit_code);

}  // namespace vellaro::cli
