#pragma once
// A canvas that draws nothing and keeps the text copies drawn into it, in order, as runs (texts
// one after another; any other drawing ends a run): what a screen is about to draw, told to a
// backend ahead (Canvas::UpcomingTexts).
#include <vector>

#include "platform/canvas.h"

namespace vellaro {

class TextRecorder : public Canvas {
 public:
  std::vector<TextDraw> copies;           // every copy, in order
  std::vector<std::vector<TextDraw>> runs;  // the same copies, run by run

  void Sprite(const std::string&, double, double, double, double, double) override { Break(); }
  void Text(const TextDraw& t) override {
    if (!open_) runs.emplace_back();
    open_ = true;
    runs.back().push_back(t);
    copies.push_back(t);
  }
  void Line(double, double, double, double, double, Color, double) override { Break(); }
  void Rect(double, double, double, double, Color, double) override { Break(); }
  void RoundRect(double, double, double, double, double, double, Color, double) override { Break(); }
  // Ends the run being recorded, as another object's drawing would.
  void Break() { open_ = false; }

 private:
  bool open_ = false;
};

// Tells `canvas` each run `texts` holds (see Canvas::UpcomingTexts).
inline void TellRuns(Canvas& canvas, const TextRecorder& texts, TextsDue due) {
  for (const auto& run : texts.runs) canvas.UpcomingTexts(run, due);
}

}  // namespace vellaro
