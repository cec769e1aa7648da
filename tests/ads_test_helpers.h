#pragma once
// Shared steps of the ads, rate-prompt and options-overlay scenario tests.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/gestion_publi.h"
#include "app_harness.h"
#include "build_settings.h"
#include "core/screens.h"
#include "core/transition.h"

namespace vellaro::testing {

inline gestion_publi& Ads(Harness& h) { return *h.rt().first<gestion_publi>(); }

// The debug lines written from index `from` on.
inline std::vector<std::string> LinesSince(Harness& h, size_t from) {
  const auto& all = h.fp.services.debug_lines;
  return {all.begin() + static_cast<long>(from), all.end()};
}

// Delivers one notification in the next frame's notification phase and runs that frame.
inline void Notify(Harness& h, const nlohmann::json& n) {
  h.fp.notifications.Push(n);
  h.Frame();
}

// Waits for any transition to end, then runs a whole transition to `screen`: the switch is
// carried out at the end of the last frame run here, and the change is counted in the next.
inline void Change(Harness& h, int screen) {
  while (h.rt().exists<fade>()) h.Frame();
  ASSERT_TRUE(start_transition(h.rt(), screen));
  h.Run(10);
  ASSERT_EQ(h.rt().screen(), screen);
}

inline std::string SdkLine(const std::string& rest) {
  return std::string(build::kAdsSdkName) + rest;
}

}  // namespace vellaro::testing
