// The text of an --ads file → simulated ads settings.
#include <cstdint>
#include <string>

#include "platform/sim/ads_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro::sim;
  try {
    ParseAdsSettingsText(std::string(reinterpret_cast<const char*>(data), size), AdsSettings{});
  } catch (const SettingsError&) {
  }
  return 0;
}
