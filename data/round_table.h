#pragma once
// The round table: picture number and hidden weight of each option button, per test and round.
#include <array>
#include <string>

namespace vellaro {

struct Cell {
  int picture = 0;  // 1..40 within its test
  int weight = 0;   // 1..4
};
using Row = std::array<Cell, 4>;  // option buttons 1 to 4

class RoundTable {
 public:
  // Reads the table and checks that round r uses pictures 4r-3..4r once each with the
  // weights 1..4 once each; throws ContentError naming the file, test and round.
  static RoundTable Load(const std::string& path);
  // The row of (test 1..4, round 1..10), or nullptr outside those ranges.
  const Row* row(int test, int round) const;

 private:
  std::array<std::array<Row, 10>, 4> rows_{};
};

// The picture name of picture p of test t, such as "spr_test3_img17".
std::string option_picture(int test, int picture);

}  // namespace vellaro
