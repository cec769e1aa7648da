#pragma once
// The frame ruler (--frame-times FILE): one line per frame with the frame's work (step, draw
// and present; script outputs such as shots left out) and, measured right after it in the same
// process, the time of one memcpy of a whole 600 x 1080 x 4-byte frame: the unit a frame's cost
// is judged in, taken under the same machine conditions as the frame itself.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/output_file.h"

namespace vellaro::cli {

class FrameTimes {
 public:
  // Writes into `out`, already open, which messages call `path`.
  FrameTimes(const std::string& path, std::unique_ptr<OutputStream> out);
  ~FrameTimes();
  FrameTimes(const FrameTimes&) = delete;
  FrameTimes& operator=(const FrameTimes&) = delete;

  // Writes "FRAME SCREEN WORK_MS MEMCPY_MS" for a frame whose work took `work`.
  void Record(long frame, const std::string& screen, std::chrono::steady_clock::duration work);
  // Flushes and closes; false with a message when the file could not be written.
  bool Close(std::string* err);

 private:
  std::string path_;
  std::unique_ptr<OutputStream> out_;
  std::vector<unsigned char> from_, to_;
};

}  // namespace vellaro::cli
