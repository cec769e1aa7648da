#pragma once
// The app's text looks: outlined titles, shadowed body text and the rule under a screen title.
#include <string>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace vellaro {

// The drawing state that stays in force between text drawings.
struct Pen {
  std::string font = "fnt_titulo";
  Color color = kWhite;
  double alpha = 1;
  HAlign halign = HAlign::center;
  VAlign valign = VAlign::middle;
};

// The text ringed by `steps` copies in `outline` at `radius`, then once at (x, y) in the pen's colour.
// "#" breaks lines like "\n". The pen's colour is left as it was found.
void draw_text_outline(Canvas& c, Pen& pen, double x, double y, const std::string& text,
                       double radius, Color outline, int steps, double xscale, double yscale,
                       double angle);

// Outlined title: two crimson rings with white copies, then a white-to-crimson face.
// Sets the pen to `font`, centre alignment and white.
void title_style(Canvas& c, Pen& pen, double x, double y, const std::string& text,
                 const std::string& font, double scale, double ring2_offset);

struct Offset {
  double dx = 0, dy = 0;
};
struct BodyItem {
  double x = 0, y = 0;
  std::string text;
};

// Shadowed body text: black copies at each shadow offset, then white copies at each face
// offset, in the pen's font and alignment. Several items are drawn interleaved, pass by pass.
void body_style(Canvas& c, Pen& pen, const std::vector<BodyItem>& items, double scale,
                const std::vector<Offset>& shadows, const std::vector<Offset>& faces);
void body_style(Canvas& c, Pen& pen, double x, double y, const std::string& text, double scale,
                const std::vector<Offset>& shadows, const std::vector<Offset>& faces);

// The three body variants in use.
extern const std::vector<Offset> kShadow3, kShadow2, kFace0, kShadowDouble, kFaceDouble;

// One copy of the text in the pen's font, colour and alignment, with no outline or shadow.
// Only "\n" breaks a line here: "#" is a line break of the outlined and body styles alone.
void plain_text(Canvas& c, const Pen& pen, double x, double y, const std::string& text,
                double scale);

// The white and crimson rule lines under a screen title.
void header_rule(Canvas& c);

}  // namespace vellaro
