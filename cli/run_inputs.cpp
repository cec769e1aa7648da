/*
 * Reads the script and the ads settings, and refuses a bad run with RunStop code 2 before it
 * writes anything. ReadRunInputs parses first, since the checks after it go over the parsed
 * events; the first fault found ends the reading. CheckPictureFolder is separate because Run
 * handles --specimen and --store-shots, and returns, before it would come to ReadRunInputs.
 */
#include "cli/run_inputs.h"

#include <filesystem>
#include <stdexcept>

#include "cli/same_file.h"
#include "platform/input_file.h"

namespace vellaro::cli {
namespace fs = std::filesystem;

namespace {

sim::AdsSettings ReadAdsFile(const std::string& path) {
  std::string text;
  // Both kinds of fault leave as SettingsError: a parse error gets the path put in front, a read
  // error's text goes on as it is.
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
void CheckScriptAds(const RunScript& s, sim::AdsSettings base) {
  for (const ScriptEvent& e : s.events) {
    if (e.cmd != ScriptEvent::Cmd::ads) continue;
    try {
      // The settings carry over from line to line, so each is tried on top of --ads and the `ads`
      // lines before it. base is a copy, so the caller's settings stay as they were.
      base = sim::ApplyAdsSettings(e.json, base);
    } catch (const sim::SettingsError& err) {
      throw sim::SettingsError(s.name + ":" + std::to_string(e.line) + ": ads: " + err.what());
    }
  }
}

// Screenshots and drawlists go into folders that must exist before the run starts.
void CheckScriptOutputs(const RunScript& s) {
  for (const ScriptEvent& e : s.events) {
    if (!IsOutput(e)) continue;
    // A bare name such as a.png has an empty parent and needs no folder check. With ec, a failed
    // lookup counts as a missing folder instead of throwing a message without the script's line.
    fs::path parent = fs::path(e.text).parent_path();
    std::error_code ec;
    if (!parent.empty() && !fs::is_directory(parent, ec))
      throw std::runtime_error(s.name + ":" + std::to_string(e.line) + ": " +
                               CommandName(e.cmd) + ": folder " + parent.string() + " does not exist");
  }
}

// Every file the run reads or writes, outputs marked.
std::vector<NamedFile> RunFiles(const Options& o, const RunScript& s) {
  std::vector<NamedFile> files;
  if (o.script) files.push_back({"--script " + *o.script, *o.script, false});
  if (o.ads) files.push_back({"--ads " + *o.ads, *o.ads, false});
  if (o.trace) files.push_back({"--trace " + *o.trace, *o.trace, true});
  if (o.log) files.push_back({"--log " + *o.log, *o.log, true});
  if (o.frame_times) files.push_back({"--frame-times " + *o.frame_times, *o.frame_times, true});
  if (o.storage) {
    // The storage is a folder, so the file in it stands for it in the comparison with the other
    // files.
    const std::string marker = (fs::path(*o.storage) / "ry.dat").string();
    files.push_back({"the storage's " + marker, marker, true});
  }
  for (const ScriptEvent& e : s.events)
    if (IsOutput(e))
      files.push_back({s.name + ":" + std::to_string(e.line) + ": " + CommandName(e.cmd) + " " + e.text, e.text, true});
  return files;
}

// No output may overwrite an input, another output or an asset: the run is refused before it
// writes.
void CheckOutputs(const std::vector<NamedFile>& files, const std::string& assets) {
  std::string clash = SameFileClash(files);
  // Asked only when no two files clash, so a single fault is reported.
  if (clash.empty()) clash = InsideFolder(files, assets, "the assets folder");
  if (!clash.empty()) throw std::runtime_error(clash);
}

// A shot or drawlist after the last frame would never be taken.
void CheckOutputFrames(const Options& o, const RunScript& s) {
  // Without --frames there is no last frame to compare with. With --frames 130, a shot at 130 is
  // accepted and one at 131 refused.
  if (!o.frames) return;
  for (const ScriptEvent& e : s.events)
    if (IsOutput(e) && e.frame > *o.frames)
      throw std::runtime_error(s.name + ":" + std::to_string(e.line) + ": " + CommandName(e.cmd) + " at frame " +
                               std::to_string(e.frame) + " is never taken: the run ends after frame " +
                               std::to_string(*o.frames) + " (--frames)");
}

}  // namespace

RunInputs ReadRunInputs(const Options& o, const std::string& assets) {
  RunInputs in;
  try {
    if (o.script) {
      in.script.name = *o.script;
      in.script.events = ParseScript(*o.script);
      // by_frame holds pointers into events, so events must not change once this index is built.
      // Events of the same frame keep their order in events.
      for (const auto& e : in.script.events) in.script.by_frame[e.frame].push_back(&e);
    }
    if (o.ads) in.ads = ReadAdsFile(*o.ads);
    CheckScriptAds(in.script, in.ads);
    CheckScriptOutputs(in.script);
    CheckOutputFrames(o, in.script);
    CheckOutputs(RunFiles(o, in.script), assets);
  } catch (const std::exception& e) {
    throw RunStop{2, e.what()};
  }
  return in;
}

void CheckPictureFolder(const Options& o, const std::string& assets) {
  std::vector<NamedFile> folders;
  if (o.specimen) folders.push_back({"--specimen " + *o.specimen, *o.specimen, true});
  if (o.store_shots) folders.push_back({"--store-shots " + *o.store_shots, *o.store_shots, true});
  if (const std::string clash = InsideFolder(folders, assets, "the assets folder"); !clash.empty())
    throw RunStop{2, clash};
}

}  // namespace vellaro::cli
