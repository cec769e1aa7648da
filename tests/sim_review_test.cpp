// The simulated review prompt: its ReviewResult, failure on demand, manual mode.
#include "platform/sim/sim_review.h"

#include <gtest/gtest.h>

#include "platform/sim/sim_ads.h"

namespace vellaro::sim {
namespace {

// Checks that SimReview queues one ReviewResult, with a success flag, on the frame of the request
// plus the delay. The review has no settings to change by itself: it is built on those of the ads
// service, so a test applies new ones to `ads` and the next request follows them. Only the review
// is ticked; `ads` just holds the settings.
class NullLog : public Log {
 public:
  void Debug(const std::string&) override {}
};

class SimReviewTest : public ::testing::Test {
 protected:
  void SetDelay(int d) {
    // Starts from the settings in force, so only the delay changes.
    AdsSettings s = ads.settings();
    s.delay = d;
    ads.Apply(s);
  }
  Notifications notes;
  NullLog log;
  SimAds ads{notes, log, AdsSettings{}};
  // Must stay below `ads`, whose settings it is built from.
  SimReview review{notes, ads.settings()};
};

TEST_F(SimReviewTest, AnswersSuccessAfterTheDelay) {
  SetDelay(5);
  review.Tick(20);
  review.RequestReview();
  // Asked for on frame 20 with delay 5, so 21 to 24 stay silent and 25 answers.
  for (long f = 21; f <= 24; ++f) {
    review.Tick(f);
    EXPECT_TRUE(notes.Empty()) << f;
  }
  review.Tick(25);
  auto got = notes.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (nlohmann::json{{"type", "ReviewResult"}, {"success", true}}));
}

TEST_F(SimReviewTest, ReviewInFailAnswersFailure) {
  ads.Apply(ApplyAdsSettings({{"delay", 2}, {"fail", {"review"}}}, ads.settings()));
  review.RequestReview();
  review.Tick(1);
  EXPECT_TRUE(notes.Empty());
  review.Tick(2);
  auto got = notes.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], (nlohmann::json{{"type", "ReviewResult"}, {"success", false}}));
}

TEST_F(SimReviewTest, OtherFailuresDoNotFailTheReview) {
  ads.Apply(ApplyAdsSettings({{"delay", 0}, {"fail", {"banner", "interstitial"}}}, ads.settings()));
  review.RequestReview();
  // Delay 0 answers inside the request, so no Tick is needed.
  auto got = notes.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].at("success"), true);
}

TEST_F(SimReviewTest, ManualModeAnswersNothing) {
  ads.Apply(ApplyAdsSettings({{"mode", "manual"}, {"delay", 1}}, ads.settings()));
  review.RequestReview();
  for (long f = 1; f <= 100; ++f) review.Tick(f);
  EXPECT_TRUE(notes.Empty());
}

TEST_F(SimReviewTest, ARequestKeepsTheOutcomeAndFrameItWasAskedWith) {
  SetDelay(10);
  review.RequestReview();  // due 10, success
  ads.Apply(ApplyAdsSettings({{"delay", 1}, {"fail", {"review"}}}, ads.settings()));
  review.Tick(1);
  review.RequestReview();  // due 2, failure
  std::vector<std::pair<long, bool>> got;
  // The second request is due on 1 + 1 = 2 and fails; the first keeps its frame 10 and its
  // success, though "review" is in "fail" by then.
  for (long f = 2; f <= 12; ++f) {
    review.Tick(f);
    for (const auto& n : notes.Drain()) got.emplace_back(f, n.at("success").get<bool>());
  }
  EXPECT_EQ(got, (std::vector<std::pair<long, bool>>{{2, false}, {10, true}}));
}

}  // namespace
}  // namespace vellaro::sim
