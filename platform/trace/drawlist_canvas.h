#pragma once
// A Canvas that passes every operation on and, for a frame it has been armed for, also keeps a
// list of them to write out as JSON Lines (one object per operation, in drawing order).
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vellaro::trace {

class DrawlistCanvas : public Canvas {
 public:
  explicit DrawlistCanvas(Canvas& inner) : inner_(inner) {}

  // Starts recording into `path`; the recording ends at the next Flush. Arming twice before a
  // Flush writes the same list to both paths.
  void Arm(const std::string& path);
  bool armed() const { return !paths_.empty(); }
  // Writes what was recorded since Arm to every armed path and stops recording. Returns false
  // if a file could not be written, with `error` (if given) naming it and the reason; the
  // other paths are still written. With nothing armed it does nothing and returns true.
  bool Flush(std::string* error = nullptr);

  void Sprite(const std::string& name, double x, double y, double xscale, double yscale,
              double alpha) override;
  void Text(const TextDraw& t) override;
  void SetTextLanguage(const std::string& code) override { inner_.SetTextLanguage(code); }
  void Line(double x1, double y1, double x2, double y2, double width, Color c,
            double alpha) override;
  void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) override;
  void RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                 double alpha) override;
  std::optional<TextSize> MeasureText(const TextDraw& t) override { return inner_.MeasureText(t); }
  void UpcomingTexts(const std::vector<TextDraw>& run, TextsDue due) override { inner_.UpcomingTexts(run, due); }  // not drawn

 private:
  Canvas& inner_;
  std::vector<std::string> paths_;
  std::string lines_;  // the recorded operations, already in their file form
};

}  // namespace vellaro::trace
