#pragma once
// The trace file: one JSON object per line, each opening with the frame it belongs to.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/output_file.h"
#include "platform/trace_sink.h"

namespace vellaro::trace {

// Writes platform calls, runtime operations, screen switches, debug-log lines and state dumps
// as JSON Lines. A default-constructed writer is disabled: every method returns at once, and
// callers can test enabled() to skip building arguments at all.
class TraceWriter : public TraceSink {
 public:
  TraceWriter() = default;
  // Opens (empties) `path`; throws std::runtime_error naming the path if it cannot.
  explicit TraceWriter(const std::string& path);
  // Writes to `out`, already open, which messages call `path`.
  TraceWriter(const std::string& path, std::unique_ptr<OutputStream> out) : path_(path), out_(std::move(out)) {}
  ~TraceWriter() override;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool enabled() const { return out_ != nullptr; }
  const std::string& path() const { return path_; }
  long frame() const { return frame_; }

  // Remembers the frame that the following lines belong to.
  void Frame(long frame) override { frame_ = frame; }
  // An operation with no result: {"frame":F,"call":name,"args":[...]}.
  void Call(const std::string& name, const nlohmann::json& args) override;
  // An operation that answers something: {"frame":F,"call":name,"args":[...],"result":r}.
  void CallResult(const std::string& name, const nlohmann::json& args,
                  const nlohmann::json& result);
  // {"frame":F,"switch":screen}
  void Switch(const std::string& screen) override;
  // {"frame":F,"log":line}
  void Log(const std::string& line);
  // {"frame":F,"state":state}
  void State(const nlohmann::json& state);
  // {"frame":F,"a11y":view} (trace/access_json.h)
  void Access(const nlohmann::ordered_json& view);

  // Pushes buffered lines to the file; false if anything failed to be written.
  bool Flush();
  // Empty while every line reached the file; else "trace file PATH: cannot write (reason)".
  const std::string& failure() const { return failure_; }

 private:
  void Write(const nlohmann::ordered_json& entry);
  // Notes the first failure, with the system's reason.
  void Fail();

  std::string path_;
  std::unique_ptr<OutputStream> out_;
  long frame_ = 0;
  std::string failure_;
};

}  // namespace vellaro::trace
