#pragma once
// Timed input scripts: one event per line, "FRAME COMMAND ARGS".
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/input.h"

namespace vellaro::cli {

struct ScriptEvent {
  long frame = 0;
  enum class Cmd { tap, down, up, back, notify, ads, ui, shot, drawlist, state, a11y, key } cmd = Cmd::back;
  double x = 0, y = 0;   // tap, down, up
  PlayKey key = PlayKey::next;  // key
  std::string text;      // ui: the name; shot, drawlist: the path
  nlohmann::json json;   // notify, ads: the object
  int line = 0;          // where it stands in the script, from 1
};

// The command's name as a script writes it ("shot").
std::string CommandName(ScriptEvent::Cmd cmd);
// Whether the event writes a file of its own (a shot, a drawlist).
bool IsOutput(const ScriptEvent& event);

// A script that cannot be used; the message is one line, "FILE:LINE: problem" (or "FILE: problem"
// when the file itself cannot be read, is a folder or is too large).
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and parses the script at `path`; events come back in frame order, file order within a
// frame. Throws ScriptError.
std::vector<ScriptEvent> ParseScript(const std::string& path);
// Parses script text; `name` is what error messages call the file.
std::vector<ScriptEvent> ParseScriptText(const std::string& text, const std::string& name);

}  // namespace vellaro::cli
