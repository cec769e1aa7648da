/*
 * Builds each text look as a stack of copies sent to the Canvas, undermost first. copy_of joins
 * the Pen's state with a position and scale into one TextDraw, and the style functions differ in
 * offsets, colours and number of copies. Changes to the Pen last beyond the call: title_style
 * leaves its font, centring and white, and body_style leaves white, while draw_text_outline puts
 * the colour back.
 */
#include "data/styles.h"

#include <cmath>
#include <numbers>

namespace vellaro {

namespace {

std::string hash_breaks(std::string s) {
  for (char& ch : s)
    if (ch == '#') ch = '\n';
  return s;
}

TextDraw copy_of(const Pen& pen, double x, double y, const std::string& text, double xscale,
                 double yscale, double angle) {
  TextDraw t;
  t.text = text;
  t.font = pen.font;
  t.x = x;
  t.y = y;
  t.xscale = xscale;
  t.yscale = yscale;
  t.angle = angle;
  t.color = pen.color;
  t.alpha = pen.alpha;
  t.halign = pen.halign;
  t.valign = pen.valign;
  return t;
}

}  // namespace

// Positive offsets go right and down, since y grows downward.
const std::vector<Offset> kShadow3 = {{3, 3}};
const std::vector<Offset> kShadow2 = {{2, 2}};
const std::vector<Offset> kFace0 = {{0, 0}};
const std::vector<Offset> kShadowDouble = {{2, 2}, {3, 3}};
const std::vector<Offset> kFaceDouble = {{0, 0}, {-1, -1}};

void draw_text_outline(Canvas& c, Pen& pen, double x, double y, const std::string& text,
                       double radius, Color outline, int steps, double xscale, double yscale,
                       double angle) {
  const std::string lines = hash_breaks(text);
  const Color remembered = pen.color;
  pen.color = outline;
  // Guards the division; with no steps only the centre copy is drawn.
  if (steps > 0) {
    // Whole-degree steps keep the angle exact, so the loop ends after `steps` copies.
    const double step = 360.0 / steps;
    // Starts at 45 degrees and stops before coming round again: 18 steps are 20 degrees apart,
    // from 45 to 385.
    for (int i = 0; 45.0 + i * step < 405.0; ++i) {
      double a = (45.0 + i * step) * std::numbers::pi / 180.0;
      c.Text(copy_of(pen, x + radius * std::cos(a), y - radius * std::sin(a), lines, xscale, yscale,
                     angle));
    }
  }
  pen.color = remembered;
  c.Text(copy_of(pen, x, y, lines, xscale, yscale, angle));
}

// With 18 steps each outline call sends 19 copies, so a title takes 39 draws with the face.
void title_style(Canvas& c, Pen& pen, double x, double y, const std::string& text,
                 const std::string& font, double scale, double ring2_offset) {
  pen.font = font;
  pen.halign = HAlign::center;
  pen.valign = VAlign::middle;
  pen.color = kWhite;
  draw_text_outline(c, pen, x + 1, y + 1, text, 3, kThemeCrimson, 18, scale, scale, 0);
  draw_text_outline(c, pen, x + ring2_offset, y + ring2_offset, text, 4, kThemeCrimson, 18, scale,
                    scale, 0);
  TextDraw face = copy_of(pen, x + 1, y + 1, text, scale, scale, 0);
  // The face is opaque whatever the pen's alpha, which the rings still follow.
  face.alpha = 1;
  face.gradient = std::make_pair(kWhite, kThemeCrimson);
  c.Text(face);
}

void body_style(Canvas& c, Pen& pen, const std::vector<BodyItem>& items, double scale,
                const std::vector<Offset>& shadows, const std::vector<Offset>& faces) {
  pen.color = kBlack;
  // Offsets are the outer loop, so every shadow is down before the first face: two items with
  // kShadowDouble and kFaceDouble give four black copies, then four white.
  for (const Offset& o : shadows)
    for (const BodyItem& it : items)
      c.Text(copy_of(pen, it.x + o.dx, it.y + o.dy, hash_breaks(it.text), scale, scale, 0));
  pen.color = kWhite;
  for (const Offset& o : faces)
    for (const BodyItem& it : items)
      c.Text(copy_of(pen, it.x + o.dx, it.y + o.dy, hash_breaks(it.text), scale, scale, 0));
}

void body_style(Canvas& c, Pen& pen, double x, double y, const std::string& text, double scale,
                const std::vector<Offset>& shadows, const std::vector<Offset>& faces) {
  body_style(c, pen, {BodyItem{x, y, text}}, scale, shadows, faces);
}

void plain_text(Canvas& c, const Pen& pen, double x, double y, const std::string& text,
                double scale) {
  c.Text(copy_of(pen, x, y, text, scale, scale, 0));
}

void header_rule(Canvas& c) {
  c.Line(-1, 191, 600, 191, 4, kWhite, 1);
  c.Line(-1, 186, 600, 186, 5, kThemeCrimson, 1);
}

}  // namespace vellaro
