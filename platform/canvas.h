#pragma once
// Drawing seam: every picture, text and shape the app puts on screen goes through a Canvas.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vellaro {

struct Color {
  int r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
};

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kGrey{128, 128, 128};
inline constexpr Color kThemeCrimson{170, 13, 73};

enum class HAlign { left, center };
enum class VAlign { top, middle };

// One text copy: a block of lines split at "\n", anchored at (x, y) by its alignment.
struct TextDraw {
  std::string text;
  std::string font;  // "fnt_titulo", "fnt_texto" or "fnt_chuli"
  double x = 0, y = 0;
  double xscale = 1, yscale = 1;
  double angle = 0;  // degrees counter-clockwise around the anchor
  Color color = kWhite;
  double alpha = 1;
  HAlign halign = HAlign::center;
  VAlign valign = VAlign::middle;
  std::optional<std::pair<Color, Color>> gradient;  // top, bottom of the block; replaces color
};

// When texts told ahead (Canvas::UpcomingTexts) are drawn: they may be prepared once `from`
// frames have passed, and are first drawn `by` frames from now (0: not known, no hurry).
struct TextsDue {
  int from = 0;
  int by = 0;
};

struct ImageSize {
  int w = 0, h = 0;
};

struct TextSize {
  double w = 0, h = 0;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Draws picture `name` centred on (x, y) at the given scales and opacity.
  virtual void Sprite(const std::string& name, double x, double y, double xscale, double yscale,
                      double alpha) = 0;
  // Draws one text copy.
  virtual void Text(const TextDraw& t) = 0;
  // The language every later text is shaped in, a two-letter code ("tr", "en"): each font's
  // forms for that language apply (Turkish keeps the dot of "i" out of the "fi" ligature). A
  // canvas that does not shape text has nothing to do with it.
  virtual void SetTextLanguage(const std::string& code) { (void)code; }
  // Draws a line of the given width between two points.
  virtual void Line(double x1, double y1, double x2, double y2, double width, Color c,
                    double alpha) = 0;
  // Fills the rectangle from (x1, y1) to (x2, y2).
  virtual void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) = 0;
  // Fills a rounded rectangle with corner radii rx, ry.
  virtual void RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                         double alpha) = 0;
  // The size one text copy covers in GUI units, or nothing when this canvas cannot measure.
  virtual std::optional<TextSize> MeasureText(const TextDraw& t) {
    (void)t;
    return std::nullopt;
  }
  // Text copies the app is about to draw one after another with no other drawing between them
  // (a screen's or an overlay's texts, the next round's): a backend may shape and compose them
  // ahead, when `due` says. Drawing works the same, and looks the same, without it.
  virtual void UpcomingTexts(const std::vector<TextDraw>& run, TextsDue due) {
    (void)run;
    (void)due;
  }
};

// What pictures exist and how big they are (touch areas are their boxes at scale).
class Images {
 public:
  virtual ~Images() = default;
  // Size of picture `name` at scale 1, or nothing if there is no such picture.
  virtual std::optional<ImageSize> Size(const std::string& name) const = 0;
  // Pictures the app is about to draw (the next round's options, a transition's background), at
  // `scale`: a backend may decode and scale them ahead. Drawing works the same, and looks the
  // same, without it.
  virtual void Upcoming(const std::vector<std::string>& names, double scale) {
    (void)names;
    (void)scale;
  }
  // Pictures the next frame draws (a screen's background and objects, just made): a backend that
  // decodes pictures elsewhere may hold that frame until they are there, rather than draw it
  // without them.
  virtual void Needed(const std::vector<std::string>& names) { (void)names; }
  // Pictures perhaps drawn after the next switch (a screen, when made, names the backgrounds of
  // the screens it leads to): a backend may keep them ready while the screen lasts. Each list
  // replaces the last.
  virtual void Likely(const std::vector<std::string>& names) { (void)names; }
};

}  // namespace vellaro
