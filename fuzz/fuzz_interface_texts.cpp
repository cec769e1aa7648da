// The interface text table from bytes; a table that loads is read back for every key. A refusal is
// one line that starts with the file's name.
#include <cstdint>

#include "data/content_error.h"
#include "data/interface_texts.h"
#include "data/languages.h"
#include "fuzz/bytes_file.h"
#include "fuzz/message_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("interface_texts.toml");
  try {
    const InterfaceTexts t = InterfaceTexts::Load(file.Hold(data, size));
    for (const auto& key : t.keys())
      for (const auto& code : kLanguages) t.text(key, std::string(code));
  } catch (const ContentError& e) {
    fuzz::CheckMessage(e.what(), file.path());
  }
  return 0;
}
