/*
 * Reads the round table into a fixed grid whose tests and rounds count from 1 for callers and from
 * 0 inside. Load rejects the whole file at the first fault, so a table it returns has every row
 * filled. row() guards its ranges, and option_picture builds the picture name that the
 * descriptions are keyed by.
 */
#include "data/round_table.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include <toml++/toml.h>

#include "data/content_error.h"
#include "data/content_file.h"

namespace vellaro {

RoundTable RoundTable::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  OnlyTestTables(doc, path);
  RoundTable t;
  for (int test = 1; test <= 4; ++test) {
    const std::string tname = "test" + std::to_string(test);
    const toml::table* tt = &TestTable(doc, path, test);
    for (const auto& [key, node] : *tt) {
      const std::string_view k = key.str();
      bool round = false;
      // Compared as text with the plain number, so a key "01" is not round 1.
      for (int r = 1; r <= 10; ++r) round = round || k == std::to_string(r);
      if (!round)
        throw ContentError(PlaceOf(path, &node) + ": " + tname + " has no round " + ShownKey(k) +
                           " (rounds are 1 to 10)");
    }
    for (int r = 1; r <= 10; ++r) {
      const toml::node* rnode = tt->get(std::to_string(r));
      const std::string what = tname + " round " + std::to_string(r);
      if (!rnode) throw ContentError(PlaceOf(path, tt) + ": " + what + " is missing");
      const std::string where = PlaceOf(path, rnode) + ": " + what;
      const auto* cells = rnode->as_array();
      if (!cells || cells->size() != 4) throw ContentError(where + ": expected four cells");
      std::array<bool, 4> pic_seen{}, weight_seen{};
      Row& row = t.rows_[static_cast<size_t>(test - 1)][static_cast<size_t>(r - 1)];
      for (size_t b = 0; b < 4; ++b) {
        const auto* cell = cells->get(b)->as_array();
        // value_exact does no conversion: a weight written 2.0 is a float and gives no value. The
        // size test comes first, as get() past the end would return null.
        auto p = cell && cell->size() == 2 ? cell->get(0)->value_exact<int64_t>() : std::nullopt;
        auto w = cell && cell->size() == 2 ? cell->get(1)->value_exact<int64_t>() : std::nullopt;
        if (!p || !w) throw ContentError(where + " button " + std::to_string(b + 1) + ": expected [picture, weight]");
        // Compared before subtracting: a picture number near the 64-bit limits would overflow.
        const int64_t first = 4 * r - 3;
        // Round 3 has first = 9 and so takes pictures 9 to 12.
        const bool in_round = *p >= first && *p <= first + 3;
        // The range test must stay on the left: it keeps *p - first within 0..3 before that is
        // used as an index.
        if (!in_round || pic_seen[static_cast<size_t>(*p - first)])
          throw ContentError(where + " button " + std::to_string(b + 1) + ": picture " +
                             std::to_string(*p) + " does not belong to this round or repeats");
        if (*w < 1 || *w > 4 || weight_seen[static_cast<size_t>(*w - 1)])
          throw ContentError(where + " button " + std::to_string(b + 1) + ": weight " +
                             std::to_string(*w) + " is not one of 1..4 or repeats");
        // Four cells without repeats in ranges of four leave nothing unused, so no later check for
        // a missing picture or weight is needed.
        pic_seen[static_cast<size_t>(*p - first)] = weight_seen[static_cast<size_t>(*w - 1)] = true;
        row[b] = Cell{static_cast<int>(*p), static_cast<int>(*w)};
      }
    }
  }
  return t;
}

const Row* RoundTable::row(int test, int round) const {
  if (test < 1 || test > 4 || round < 1 || round > 10) return nullptr;
  // Points into this table, so it must not be kept longer than the table.
  return &rows_[static_cast<size_t>(test - 1)][static_cast<size_t>(round - 1)];
}

std::string option_picture(int test, int picture) {
  return "spr_test" + std::to_string(test) + "_img" + std::to_string(picture);
}

}  // namespace vellaro
