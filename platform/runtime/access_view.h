#pragma once
// Gathers a frame's AccessView: each live object's control or picture, and the texts the objects
// draw, told apart by who drew them. Nothing of the screen's layout is copied: boxes are touch
// areas and the measured texts.
#include <functional>
#include <string>
#include <vector>

#include "platform/access.h"
#include "platform/canvas.h"
#include "platform/runtime/object.h"

namespace vellaro {

// Passes every drawing operation on and keeps each text copy with the object that drew it.
class TextTap : public Canvas {
 public:
  struct Drawn {
    const Object* by;
    TextDraw text;
    std::optional<TextSize> size;
  };
  explicit TextTap(Canvas& inner) : inner_(inner) {}
  void DrawingFor(const Object* o) { current_ = o; }
  const std::vector<Drawn>& drawn() const { return drawn_; }

  void Sprite(const std::string& name, double x, double y, double xscale, double yscale,
              double alpha) override {
    inner_.Sprite(name, x, y, xscale, yscale, alpha);
  }
  void Text(const TextDraw& t) override;
  void Line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) override {
    inner_.Line(x1, y1, x2, y2, width, c, alpha);
  }
  void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) override {
    inner_.Rect(x1, y1, x2, y2, c, alpha);
  }
  void RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                 double alpha) override {
    inner_.RoundRect(x1, y1, x2, y2, rx, ry, c, alpha);
  }
  std::optional<TextSize> MeasureText(const TextDraw& t) override { return inner_.MeasureText(t); }
  void UpcomingTexts(const std::vector<TextDraw>& run, TextsDue due) override { inner_.UpcomingTexts(run, due); }  // not drawn

 private:
  Canvas& inner_;
  const Object* current_ = nullptr;
  std::vector<Drawn> drawn_;
};

// Which drawn texts are headings (the screen's titles), as the app's styles tell them.
using HeadingRule = std::function<bool(const TextDraw&)>;

// The view of one frame: `objects` are the live objects in creation order, `area` gives an
// object's touch area (nothing when it has none).
AccessView BuildAccessView(const std::string& screen, const std::vector<Object*>& objects,
                           const std::vector<TextTap::Drawn>& drawn,
                           const std::function<std::optional<TouchBox>(const Object&)>& area,
                           const HeadingRule& heading);

// A drawn text as it is read: its lines joined by spaces ("#" breaks a line too), one entry per
// paragraph (an empty line parts them), without empty ones.
std::vector<std::string> ReadableParagraphs(const std::string& text);

}  // namespace vellaro
