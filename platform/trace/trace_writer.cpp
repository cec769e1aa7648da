#include "platform/trace/trace_writer.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/output_file.h"

namespace vellaro::trace {

namespace {

// Arguments are always a list; tolerate a caller passing nothing or a lone value.
nlohmann::ordered_json ArgList(const nlohmann::json& args) {
  if (args.is_null()) return nlohmann::ordered_json::array();
  if (!args.is_array()) return nlohmann::ordered_json::array({nlohmann::ordered_json(args)});
  return nlohmann::ordered_json(args);
}

nlohmann::ordered_json Entry(long frame) {
  nlohmann::ordered_json e = nlohmann::ordered_json::object();
  e["frame"] = frame;
  return e;
}

}  // namespace

TraceWriter::TraceWriter(const std::string& path) : path_(path) {
  std::string reason;
  out_ = OpenOutputNow(path, &reason);
  if (!out_) throw std::runtime_error("trace file " + path + ": cannot write (" + reason + ")");
}

TraceWriter::~TraceWriter() {
  Flush();
  if (out_) std::fclose(out_);
}

void TraceWriter::Call(const std::string& name, const nlohmann::json& args) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["call"] = name;
  e["args"] = ArgList(args);
  Write(e);
}

void TraceWriter::CallResult(const std::string& name, const nlohmann::json& args,
                             const nlohmann::json& result) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["call"] = name;
  e["args"] = ArgList(args);
  e["result"] = nlohmann::ordered_json(result);
  Write(e);
}

void TraceWriter::Switch(const std::string& screen) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["switch"] = screen;
  Write(e);
}

void TraceWriter::Log(const std::string& line) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["log"] = line;
  Write(e);
}

void TraceWriter::State(const nlohmann::json& state) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["state"] = nlohmann::ordered_json(state);
  Write(e);
}

bool TraceWriter::Flush() {
  if (!out_) return true;
  errno = 0;
  if (failure_.empty() && std::fflush(out_) != 0) Fail();
  return failure_.empty();
}

void TraceWriter::Write(const nlohmann::ordered_json& entry) {
  // Texts come from content files and the device; a bad byte becomes U+FFFD instead of throwing.
  if (!failure_.empty()) return;
  std::string line = entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line += '\n';
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) Fail();
}

void TraceWriter::Fail() {
  if (!failure_.empty()) return;
  failure_ = "trace file " + path_ + ": cannot write (" +
             (errno != 0 ? std::strerror(errno) : "write error") + ")";
}

}  // namespace vellaro::trace
