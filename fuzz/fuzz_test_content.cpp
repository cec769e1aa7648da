// One language's test content from bytes, then the form check of every test in it. A refusal is one
// line that starts with the file's name.
#include <cstdint>

#include "data/content_error.h"
#include "data/test_content.h"
#include "fuzz/bytes_file.h"
#include "fuzz/message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("tests_xx.toml");
  try {
    for (const TestTexts& t : TestContent::LoadFile(file.Hold(data, size))) CheckForm(t);
  } catch (const ContentError& e) {
    fuzz::CheckMessage(e.what(), file.path());
  }
  return 0;
}
