// The interface text table from bytes; a table that loads is read back for every key.
#include <cstdint>

#include "fuzz/bytes_file.h"
#include "text/content_error.h"
#include "text/interface_texts.h"
#include "text/languages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("interface_texts.toml");
  try {
    const InterfaceTexts t = InterfaceTexts::Load(file.Hold(data, size));
    for (const auto& key : t.keys())
      for (const auto& code : kLanguages) t.text(key, std::string(code));
  } catch (const ContentError&) {
  }
  return 0;
}
