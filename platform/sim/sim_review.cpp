/*
 * Queues a simulated review answer on request and lets the per-frame tick drive that queue; in
 * manual mode a request queues nothing.
 */
#include "platform/sim/sim_review.h"

namespace vellaro::sim {

SimReview::SimReview(Notifications& notes, const AdsSettings& settings)
    : settings_(settings), answers_(notes) {}

void SimReview::RequestReview() {
  if (settings_.manual) return;
  bool success = settings_.fail.count("review") == 0;
  answers_.Schedule(settings_.delay,
                    nlohmann::json{{"type", "ReviewResult"}, {"success", success}});
}

void SimReview::Tick(long frame) { answers_.Tick(frame); }

}  // namespace vellaro::sim
