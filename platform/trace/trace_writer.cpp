/*
 * Builds one JSON object per event, stamped with the last frame number given to Frame, and sends
 * it as a line to the output stream. The public recording methods return early without a stream,
 * then go through Entry and Write. The first failure is kept in failure_ and stops further output,
 * so the trace ends there instead of carrying on with a gap.
 */
#include "platform/trace/trace_writer.h"

#include <stdexcept>

namespace vellaro::trace {

namespace {

// Arguments are always a list; tolerate a caller passing nothing or a lone value.
nlohmann::ordered_json ArgList(const nlohmann::json& args) {
  // Null becomes [], a lone 5 becomes [5], and an array is kept as it is.
  if (args.is_null()) return nlohmann::ordered_json::array();
  if (!args.is_array()) return nlohmann::ordered_json::array({nlohmann::ordered_json(args)});
  return nlohmann::ordered_json(args);
}

// ordered_json keeps insertion order, so setting the frame first makes it open every line.
nlohmann::ordered_json Entry(long frame) {
  nlohmann::ordered_json e = nlohmann::ordered_json::object();
  e["frame"] = frame;
  return e;
}

}  // namespace

// One reason string serves both steps: opening the file and turning it into the kept stream.
// Either failing leaves out_ null and throws.
TraceWriter::TraceWriter(const std::string& path) : path_(path) {
  std::string reason;
  OutputFile file;
  if (file.Open(path, &reason)) out_ = file.Keep(&reason);
  if (!out_) throw std::runtime_error("trace file " + path + ": cannot write (" + reason + ")");
}

// The result is dropped here, so a caller that needs to know about a late failure must call Flush
// before destruction.
TraceWriter::~TraceWriter() { Flush(); }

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

void TraceWriter::Access(const nlohmann::ordered_json& view) {
  if (!out_) return;
  auto e = Entry(frame_);
  e["a11y"] = view;
  Write(e);
}

// A disabled writer reports success; after a failure the stream is not touched again and each call
// returns false.
bool TraceWriter::Flush() {
  if (!out_) return true;
  if (failure_.empty() && !out_->Flush()) Fail();
  return failure_.empty();
}

void TraceWriter::Write(const nlohmann::ordered_json& entry) {
  // Texts come from content files and the device; a bad byte becomes U+FFFD instead of throwing.
  if (!failure_.empty()) return;
  std::string line = entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  line += '\n';
  if (!out_->Write(line)) Fail();
}

// Needs a non-null out_, which its callers have checked, because the reason is read from the
// stream.
void TraceWriter::Fail() {
  if (!failure_.empty()) return;
  failure_ = "trace file " + path_ + ": cannot write (" + out_->failure() + ")";
}

}  // namespace vellaro::trace
