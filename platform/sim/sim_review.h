#pragma once
// Desktop stand-in for the in-app review: answers ReviewResult after the ads service's delay.
#include "platform/notifications.h"
#include "platform/services.h"
#include "platform/sim/ads_settings.h"
#include "platform/sim/answer_queue.h"

namespace vellaro::sim {

class SimReview : public Review {
 public:
  // `settings` is read at every request (mode, delay, "review" in fail); pass SimAds::settings()
  // so one `ads` line governs both services. It must outlive this object.
  SimReview(Notifications& notes, const AdsSettings& settings);

  void RequestReview() override;
  // Called by the host once per frame, before the app's frame runs.
  void Tick(long frame);

 private:
  const AdsSettings& settings_;
  AnswerQueue answers_;
};

}  // namespace vellaro::sim
