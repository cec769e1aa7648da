#pragma once
// A canvas that draws nothing and keeps the text copies drawn into it, in order: what a screen
// is about to draw, told to a backend ahead (Canvas::UpcomingTexts).
#include <vector>

#include "platform/canvas.h"

namespace vellaro {

class TextRecorder : public Canvas {
 public:
  std::vector<TextDraw> copies;

  void Sprite(const std::string&, double, double, double, double, double) override {}
  void Text(const TextDraw& t) override { copies.push_back(t); }
  void Line(double, double, double, double, double, Color, double) override {}
  void Rect(double, double, double, double, Color, double) override {}
  void RoundRect(double, double, double, double, double, double, Color, double) override {}
};

}  // namespace vellaro
