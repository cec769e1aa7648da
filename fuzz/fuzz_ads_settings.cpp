// The text of an --ads file → simulated ads settings; a refusal is one line.
#include <cstdint>
#include <string>

#include "fuzz/message_check.h"
#include "platform/sim/ads_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro::sim;
  try {
    ParseAdsSettingsText(std::string(reinterpret_cast<const char*>(data), size), AdsSettings{});
  } catch (const SettingsError& e) {
    vellaro::fuzz::CheckMessage(e.what(), "");
  }
  return 0;
}
