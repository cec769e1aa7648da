/*
 * Forwards each drawing call to the wrapped canvas and, while at least one path is armed, turns it
 * into a JSON line in one shared buffer. Arm opens no file: Flush opens the armed paths, writes
 * the same buffer to each, then clears paths and buffer. Operations drawn while nothing is armed
 * are not buffered, so Arm has to come before the drawing it should capture.
 */
#include "platform/trace/drawlist_canvas.h"

#include <cerrno>
#include <cstring>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/output_file.h"

namespace vellaro::trace {

namespace {

using Json = nlohmann::ordered_json;

Json Rgb(Color c) { return Json::array({c.r, c.g, c.b}); }

// Invalid UTF-8 is replaced, since dump would otherwise throw in the middle of drawing. dump also
// escapes line breaks inside strings, so one operation stays on one line.
void Append(std::string& out, const Json& op) {
  out += op.dump(-1, ' ', false, Json::error_handler_t::replace);
  out += '\n';
}

}  // namespace

void DrawlistCanvas::Arm(const std::string& path) { paths_.push_back(path); }

bool DrawlistCanvas::Flush(std::string* error) {
  bool ok = true;
  for (const auto& path : paths_) {
    std::string reason;
    std::FILE* out = OpenOutputNow(path, &reason);
    if (out) {
      // Cleared so that a short write that sets no errno is reported as "write failed" and not
      // with a stale reason.
      errno = 0;
      const bool written = std::fwrite(lines_.data(), 1, lines_.size(), out) == lines_.size() && std::fflush(out) == 0;
      if (!written) reason = errno != 0 ? std::strerror(errno) : "write failed";
      // The file is closed even after a failed write, but a close error is noted only if the write
      // succeeded, which keeps the first cause.
      if (std::fclose(out) != 0 && written) reason = std::strerror(errno);
    }
    // A non-empty reason is the failure flag; only the first failing path fills error.
    if (!reason.empty()) {
      if (ok && error) *error = "drawlist file " + path + ": cannot write (" + reason + ")";
      ok = false;
    }
  }
  paths_.clear();
  lines_.clear();
  return ok;
}

void DrawlistCanvas::Sprite(const std::string& name, double x, double y, double xscale,
                            double yscale, double alpha) {
  inner_.Sprite(name, x, y, xscale, yscale, alpha);
  if (paths_.empty()) return;
  Json op = Json::object();
  op["op"] = "sprite";
  op["sprite"] = name;
  op["x"] = x;
  op["y"] = y;
  op["xscale"] = xscale;
  op["yscale"] = yscale;
  op["alpha"] = alpha;
  Append(lines_, op);
}

void DrawlistCanvas::Text(const TextDraw& t) {
  inner_.Text(t);
  if (paths_.empty()) return;
  Json op = Json::object();
  op["op"] = "text";
  op["text"] = t.text;
  op["font"] = t.font;
  op["x"] = t.x;
  op["y"] = t.y;
  op["scale"] = t.xscale;
  // Left out when equal to the x scale, so a reader takes a missing yscale as the value of scale;
  // angle is likewise left out at 0.
  if (t.yscale != t.xscale) op["yscale"] = t.yscale;
  if (t.angle != 0) op["angle"] = t.angle;
  op["color"] = Rgb(t.color);
  op["alpha"] = t.alpha;
  op["halign"] = t.halign == HAlign::left ? "left" : "center";
  op["valign"] = t.valign == VAlign::top ? "top" : "middle";
  if (t.gradient) op["gradient"] = Json::array({Rgb(t.gradient->first), Rgb(t.gradient->second)});
  Append(lines_, op);
}

void DrawlistCanvas::Line(double x1, double y1, double x2, double y2, double width, Color c,
                          double alpha) {
  inner_.Line(x1, y1, x2, y2, width, c, alpha);
  if (paths_.empty()) return;
  Json op = Json::object();
  op["op"] = "line";
  op["x1"] = x1;
  op["y1"] = y1;
  op["x2"] = x2;
  op["y2"] = y2;
  op["width"] = width;
  op["color"] = Rgb(c);
  op["alpha"] = alpha;
  Append(lines_, op);
}

void DrawlistCanvas::Rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
  inner_.Rect(x1, y1, x2, y2, c, alpha);
  if (paths_.empty()) return;
  Json op = Json::object();
  op["op"] = "rect";
  op["x1"] = x1;
  op["y1"] = y1;
  op["x2"] = x2;
  op["y2"] = y2;
  op["color"] = Rgb(c);
  op["alpha"] = alpha;
  Append(lines_, op);
}

void DrawlistCanvas::RoundRect(double x1, double y1, double x2, double y2, double rx, double ry,
                               Color c, double alpha) {
  inner_.RoundRect(x1, y1, x2, y2, rx, ry, c, alpha);
  if (paths_.empty()) return;
  Json op = Json::object();
  op["op"] = "roundrect";
  op["x1"] = x1;
  op["y1"] = y1;
  op["x2"] = x2;
  op["y2"] = y2;
  op["rx"] = rx;
  op["ry"] = ry;
  op["color"] = Rgb(c);
  op["alpha"] = alpha;
  Append(lines_, op);
}

}  // namespace vellaro::trace
