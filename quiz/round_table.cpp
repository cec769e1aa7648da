/*
 * Reads the quiz's rounds from a TOML file and checks them before handing them out. Load fills a
 * local table and throws ContentError at the first fault, so a caller gets either four tests of
 * ten complete rounds or no table. After that, row looks up one round's four cells by 1-based
 * numbers, and option_picture turns a cell's picture number into a sprite name.
 */
#include "quiz/round_table.h"

#include <algorithm>

#include <toml++/toml.h>

#include "text/content_error.h"

namespace vellaro {

RoundTable RoundTable::Load(const std::string& path) {
  toml::table doc;
  try {
    doc = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    throw ContentError(path + ": " + std::string(e.description()));
  }
  RoundTable t;
  for (int test = 1; test <= 4; ++test) {
    std::string tname = "test" + std::to_string(test);
    const auto* tt = doc[tname].as_table();
    if (!tt) throw ContentError(path + ": " + tname + " is missing");
    for (int r = 1; r <= 10; ++r) {
      std::string where = path + ": " + tname + " round " + std::to_string(r);
      const auto* cells = (*tt)[std::to_string(r)].as_array();
      if (!cells || cells->size() != 4) throw ContentError(where + ": expected four cells");
      std::array<bool, 4> pic_seen{}, weight_seen{};
      Row& row = t.rows_[static_cast<size_t>(test - 1)][static_cast<size_t>(r - 1)];
      for (size_t b = 0; b < 4; ++b) {
        const auto* cell = cells->get(b)->as_array();
        auto p = cell && cell->size() == 2 ? cell->get(0)->value<int>() : std::nullopt;
        auto w = cell && cell->size() == 2 ? cell->get(1)->value<int>() : std::nullopt;
        if (!p || !w) throw ContentError(where + " button " + std::to_string(b + 1) + ": expected [picture, weight]");
        // Round r owns pictures 4r-3 to 4r, and slot is the place among them: in round 3, picture
        // 11 gives 11 - 9 = 2, while 13 gives 4 and is refused.
        int slot = *p - (4 * r - 3);
        if (slot < 0 || slot > 3 || pic_seen[static_cast<size_t>(slot)])
          throw ContentError(where + " button " + std::to_string(b + 1) + ": picture " +
                             std::to_string(*p) + " does not belong to this round or repeats");
        // With four cells and no repeats, each round carries the weights 1 to 4 exactly once, in
        // any order.
        if (*w < 1 || *w > 4 || weight_seen[static_cast<size_t>(*w - 1)])
          throw ContentError(where + " button " + std::to_string(b + 1) + ": weight " +
                             std::to_string(*w) + " is not one of 1..4 or repeats");
        pic_seen[static_cast<size_t>(slot)] = weight_seen[static_cast<size_t>(*w - 1)] = true;
        row[b] = Cell{*p, *w};
      }
    }
  }
  return t;
}

const Row* RoundTable::row(int test, int round) const {
  if (test < 1 || test > 4 || round < 1 || round > 10) return nullptr;
  // Points into this table's own storage, so the result must not outlive the table.
  return &rows_[static_cast<size_t>(test - 1)][static_cast<size_t>(round - 1)];
}

std::string option_picture(int test, int picture) {
  return "spr_test" + std::to_string(test) + "_img" + std::to_string(picture);
}

}  // namespace vellaro
