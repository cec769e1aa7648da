/*
 * While a frame draws, text copies are recorded with their object and measured size;
 * BuildAccessView then combines them with each object's AccessInfo into one sorted list. An
 * object's texts are first merged into distinct paragraphs, which either name its control or
 * become items of their own. DrawingFor must be called before an object draws, because a text is
 * credited to the object set last.
 */
#include "platform/runtime/access_view.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace vellaro {

void TextTap::Text(const TextDraw& t) {
  inner_.Text(t);
  // Fully transparent copies, and those drawn while no object is set, are passed on but not
  // recorded.
  if (current_ && t.alpha > 0) drawn_.push_back({current_, t, inner_.MeasureText(t)});
}

// For example, "Uno  dos#tres\n\ncuatro" gives "Uno dos tres" and "cuatro".
std::vector<std::string> ReadableParagraphs(const std::string& text) {
  std::vector<std::string> out;
  std::string para, line;
  auto end_line = [&] {
    // Spaces at the ends of a line and runs of them are one space when read.
    std::string words;
    bool space = false;
    for (char c : line) {
      if (c == ' ' || c == '\t' || c == '\r') {
        // Held back until the next word begins, which drops blanks at both ends of the line.
        space = !words.empty();
        continue;
      }
      if (space) words += ' ';
      space = false;
      words += c;
    }
    line.clear();
    if (words.empty()) {
      if (!para.empty()) out.push_back(std::move(para));
      para.clear();
      return;
    }
    if (!para.empty()) para += ' ';
    para += words;
  };
  for (char c : text) {
    if (c == '\n' || c == '#') end_line();
    else line += c;
  }
  end_line();
  if (!para.empty()) out.push_back(std::move(para));
  return out;
}

namespace {

struct Box {
  double x1, y1, x2, y2;
};

Box TextBox(const TextTap::Drawn& d) {
  const TextDraw& t = d.text;
  // An unmeasured text gets an empty box at its anchor.
  const double w = d.size ? d.size->w : 0, h = d.size ? d.size->h : 0;
  const double x = t.halign == HAlign::center ? t.x - w / 2 : t.x;
  const double y = t.valign == VAlign::middle ? t.y - h / 2 : t.y;
  return {x, y, x + w, y + h};
}

Box Union(const Box& a, const Box& b) {
  return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

double Round1(double v) { return std::round(v * 10) / 10; }

AccessItem Item(std::string role, std::string name, const Box& b) {
  AccessItem it;
  it.role = std::move(role);
  it.name = std::move(name);
  it.x = Round1(b.x1);
  it.y = Round1(b.y1);
  it.w = Round1(b.x2 - b.x1);
  it.h = Round1(b.y2 - b.y1);
  return it;
}

// One object's texts, each read once however many copies (rings, shadows) draw it.
struct ObjectText {
  std::string name;
  Box box;
  bool heading;
};

std::vector<ObjectText> TextsOf(const Object* o, const std::vector<TextTap::Drawn>& drawn,
                                const HeadingRule& heading) {
  std::vector<ObjectText> out;
  for (const auto& d : drawn) {
    if (d.by != o) continue;
    const Box box = TextBox(d);
    const bool is_heading = heading && heading(d.text);
    for (auto& para : ReadableParagraphs(d.text.text)) {
      // Copies match by exact wording within this object; the kept box grows to cover them, and
      // one heading copy makes the entry a heading.
      auto same = std::find_if(out.begin(), out.end(), [&](const ObjectText& t) { return t.name == para; });
      if (same != out.end()) {
        same->box = Union(same->box, box);
        same->heading = same->heading || is_heading;
      } else {
        out.push_back({std::move(para), box, is_heading});
      }
    }
  }
  return out;
}

}  // namespace

AccessView BuildAccessView(const std::string& screen, const std::vector<Object*>& objects,
                           const std::vector<TextTap::Drawn>& drawn,
                           const std::function<std::optional<TouchBox>(const Object&)>& area,
                           const HeadingRule& heading) {
  AccessView view;
  view.screen = screen;
  for (const Object* o : objects) {
    std::vector<ObjectText> texts = TextsOf(o, drawn, heading);
    const std::optional<AccessInfo> info = o->access();
    std::optional<TouchBox> box;
    // The object's own box wins over its touch area; with neither, no control is listed but its
    // texts still are.
    if (info) box = info->box ? info->box : area(*o);
    if (info && box) {
      std::string name = info->name;
      if (name.empty()) {  // a label the object draws
        for (const auto& t : texts) name += (name.empty() ? "" : " ") + t.name;
        // Used up as the label, so the loop below does not list them again.
        texts.clear();
      }
      if (!name.empty()) {
        AccessItem it = Item(info->role, std::move(name), {box->x1, box->y1, box->x2, box->y2});
        // Pictures get no tap; other roles get the centre rounded down, so x from 10 to 25 taps at
        // 17.
        if (info->role != "img")
          it.tap = std::make_pair(std::floor((box->x1 + box->x2) / 2), std::floor((box->y1 + box->y2) / 2));
        it.key = info->key;
        view.items.push_back(std::move(it));
      }
    }
    for (auto& t : texts) view.items.push_back(Item(t.heading ? "heading" : "text", std::move(t.name), t.box));
  }
  // Reading order: rows from top to bottom (a row is 40 units, so items on one line stay
  // together whatever their heights), left to right within a row; a whole-screen rule last.
  auto key = [](const AccessItem& it) {
    // Centres 100 and 110 both fall in row 2, so x decides between them.
    return std::make_tuple(it.whole_screen(), std::floor((it.y + it.h / 2) / 40), it.x);
  };
  // Stable, so items with equal keys keep the order in which they were added.
  std::stable_sort(view.items.begin(), view.items.end(),
                   [&](const AccessItem& a, const AccessItem& b) { return key(a) < key(b); });
  return view;
}

}  // namespace vellaro
