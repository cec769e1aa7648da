#pragma once
// Where the runtime reports its own operations and switches; the trace writer records them.
#include <string>

#include <nlohmann/json.hpp>

namespace vellaro {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // A runtime operation such as GoToScreen, with its arguments.
  virtual void Call(const std::string& name, const nlohmann::json& args) { (void)name, (void)args; }
  // A screen switch (or restart) being carried out.
  virtual void Switch(const std::string& screen) { (void)screen; }
  // The current frame number, told at the start of each frame.
  virtual void Frame(long frame) { (void)frame; }
};

}  // namespace vellaro
