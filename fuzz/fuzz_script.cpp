// Script text → events; every `ads` line is also applied as the run loop applies it. A refusal
// is one line that starts with the file's name.
#include <cstdint>
#include <string>

#include "cli/script.h"
#include "fuzz/message_check.h"
#include "platform/sim/ads_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& ev : cli::ParseScriptText(text, "fuzz.txt")) {
      if (ev.cmd != cli::ScriptEvent::Cmd::ads) continue;
      try {
        sim::ApplyAdsSettings(ev.json, sim::AdsSettings{});
      } catch (const sim::SettingsError& e) {
        fuzz::CheckMessage(e.what(), "");
      }
    }
  } catch (const cli::ScriptError& e) {
    fuzz::CheckMessage(e.what(), "fuzz.txt");
  }
  return 0;
}
