// The round table from bytes; a table that loads is read back for every test and round. A refusal
// is one line that starts with the file's name.
#include <cstdint>

#include "data/content_error.h"
#include "data/round_table.h"
#include "fuzz/bytes_file.h"
#include "fuzz/message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("rounds.toml");
  try {
    const RoundTable t = RoundTable::Load(file.Hold(data, size));
    for (int test = 0; test <= 5; ++test)
      for (int round = 0; round <= 11; ++round) t.row(test, round);
  } catch (const ContentError& e) {
    fuzz::CheckMessage(e.what(), file.path());
  }
  return 0;
}
