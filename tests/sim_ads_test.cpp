// The simulated ads service: answers and their frames, failures, manual mode, its own screens.
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_review.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vellaro::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives SimAds one frame at a time and checks what comes out of it: the notifications it queues,
// the screens it draws and the touches it claims. A call made on frame f with delay d is answered
// by the Tick for frame f + d, so a typical test calls an operation, ticks, then drains the queue.
// The fixture's service starts with a delay of 3 on frame 0, so a call made before the first Tick
// is due on frame 3. Draining empties the queue, so a later check sees only what arrived since.
// Drawing goes to a recording canvas whose list keeps the drawing order.
class RecordingLog : public Log {
 public:
  void Debug(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Keeps each drawing call as a kind, its box (or anchor) and its text.
class RecordingCanvas : public Canvas {
 public:
  struct Op {
    std::string kind;
    double x1, y1, x2, y2;
    std::string text, font;
  };
  // Sprites and texts have one anchor, stored as both corners, so code that takes the min and max
  // of a box can treat every kind of Op alike.
  void Sprite(const std::string& name, double x, double y, double, double, double) override {
    ops.push_back({"sprite", x, y, x, y, name, ""});
  }
  void Text(const TextDraw& t) override {
    ops.push_back({"text", t.x, t.y, t.x, t.y, t.text, t.font});
  }
  void Line(double x1, double y1, double x2, double y2, double, Color, double) override {
    ops.push_back({"line", x1, y1, x2, y2, "", ""});
  }
  void Rect(double x1, double y1, double x2, double y2, Color, double) override {
    ops.push_back({"rect", x1, y1, x2, y2, "", ""});
  }
  void RoundRect(double x1, double y1, double x2, double y2, double, double, Color,
                 double) override {
    ops.push_back({"roundrect", x1, y1, x2, y2, "", ""});
  }
  // Keeps the drawing order, so an ElementsAre on the result also checks what lies on top of what.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& o : ops)
      if (o.kind == "text") out.push_back(o.text);
    return out;
  }
  // Returns the first exact match, or nullptr. The pointer goes into `ops`, so a further drawing
  // call on this canvas may invalidate it.
  const Op* FindText(const std::string& text) const {
    for (const auto& o : ops)
      if (o.kind == "text" && o.text == text) return &o;
    return nullptr;
  }
  std::vector<Op> ops;
};

// Aims at the centre of the box, so a test doesn't depend on how the edges count.
InputEvent Touch(InputEvent::Type type, const Box& b) { return {type, b.cx(), b.cy()}; }
InputEvent Down(double x, double y) { return {InputEvent::Type::down, x, y}; }

class SimAdsTest : public ::testing::Test {
 protected:
  static AdsSettings Delay(int d) {
    AdsSettings s;
    s.delay = d;
    return s;
  }
  // Runs frames `from`..`to` (ticks then drains, as the host does) and returns "frame type".
  std::vector<std::string> Run(long from, long to) {
    std::vector<std::string> out;
    // Both ends are included. Draining inside the loop ties each notification to its frame;
    // anything already queued before the call is reported under `from`. Successive calls should
    // carry on where the last one stopped, as in Run(1, 2) then Run(3, 3).
    for (long f = from; f <= to; ++f) {
      ads.Tick(f);
      for (const auto& n : notes.Drain())
        out.push_back(std::to_string(f) + " " + n.at("type").get<std::string>());
    }
    return out;
  }
  std::vector<std::string> Texts() {
    // A fresh canvas for each call, so the result is what shows now and not what was drawn
    // earlier.
    RecordingCanvas c;
    ads.Draw(c);
    return c.Texts();
  }

  // Members are built in the order they are declared, so the queue and the log must stay above
  // `ads`, whose constructor receives them.
  Notifications notes;
  RecordingLog log;
  SimAds ads{notes, log, Delay(3)};
};

// One row for each call that the looping tests go through. A null `fail` or `ok` makes the loop
// that needs it skip the row.
struct Operation {
  const char* name;
  std::function<void(Ads&)> call;
  const char* fail;  // its name in "fail"
  // Null for ConsentShow, whose success waits for the user and not for the delay.
  const char* ok;
  const char* failed;
};

// Built once on first use and then shared, so the lambdas capture nothing and take the service to
// call as their argument.
const std::vector<Operation>& Operations() {
  static const std::vector<Operation> ops = {
      {"AdsInitialize", [](Ads& a) { a.AdsInitialize(); }, nullptr, "AdsInitialized", nullptr},
      {"BannerCreate", [](Ads& a) { a.BannerCreate(6, true); }, "banner", "BannerLoaded",
       "BannerLoadFailed"},
      {"ConsentRequestInfoUpdate", [](Ads& a) { a.ConsentRequestInfoUpdate(3); }, "consent-update",
       "ConsentInfoUpdated", "ConsentInfoUpdateFailed"},
      {"ConsentLoad", [](Ads& a) { a.ConsentLoad(); }, "form-load", "ConsentFormLoaded",
       "ConsentFormLoadFailed"},
      {"InterstitialLoad", [](Ads& a) { a.InterstitialLoad(); }, "interstitial",
       "InterstitialLoaded", "InterstitialLoadFailed"},
      {"ConsentShow", [](Ads& a) { a.ConsentShow(); }, "form-show", nullptr,
       "ConsentFormShowFailed"},
  };
  return ops;
}

TEST_F(SimAdsTest, EachOperationIsAnsweredAfterExactlyTheDelay) {
  for (const auto& op : Operations()) {
    if (!op.ok) continue;
    SCOPED_TRACE(op.name);
    // A queue and a service of its own for each row, so an answer left over from one operation
    // can't be counted for the next.
    Notifications n;
    SimAds a(n, log, Delay(4));
    a.Tick(10);
    op.call(a);  // asked for during frame 10
    // Asked for on frame 10 with delay 4, the answer is due on frame 14; 11, 12 and 13 must stay
    // silent.
    for (long f = 11; f <= 13; ++f) {
      a.Tick(f);
      EXPECT_TRUE(n.Empty()) << "frame " << f;
    }
    a.Tick(14);
    auto got = n.Drain();
    ASSERT_EQ(got.size(), 1u);
    // Compares the whole object, so an extra field beside "type" would fail too.
    EXPECT_EQ(got[0], (nlohmann::json{{"type", op.ok}}));
    // Jumping on to frame 40 shows that an answer is sent once and then forgotten.
    a.Tick(40);
    EXPECT_TRUE(n.Empty());
  }
}

TEST_F(SimAdsTest, EachFailureNamedInFailIsAnsweredByItsFailureNotification) {
  for (const auto& op : Operations()) {
    if (!op.fail) continue;
    SCOPED_TRACE(op.name);
    Notifications n;
    AdsSettings s = Delay(2);
    s.fail = {op.fail};
    SimAds a(n, log, s);
    op.call(a);  // asked for before frame 1 (frame 0)
    a.Tick(1);
    EXPECT_TRUE(n.Empty());
    a.Tick(2);
    auto got = n.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (nlohmann::json{{"type", op.failed}}));
    // Matters for the "form-show" row: a form that failed must not be left covering the app.
    EXPECT_FALSE(a.Covering());
  }
}

TEST_F(SimAdsTest, OtherOperationsFailuresDoNotAffectAnOperation) {
  AdsSettings s = Delay(1);
  // Holds failure names of other operations and leaves out "consent-update", the one that would
  // fail the call below.
  s.fail = {"banner", "interstitial", "form-load", "form-show", "review"};
  ads.Apply(s);
  ads.ConsentRequestInfoUpdate(3);
  EXPECT_THAT(Run(1, 1), ElementsAre("1 ConsentInfoUpdated"));
}

TEST_F(SimAdsTest, AnswersDueInOneFrameArriveInCallOrderAndEarlierDueFirst) {
  // Both calls are made on frame 0 with delay 3, so both are due on frame 3 and the order of the
  // calls settles the tie.
  ads.BannerCreate(6, true);
  ads.ConsentRequestInfoUpdate(3);
  ads.Tick(1);
  ads.AdsInitialize();  // due 4
  // The shorter delay counts only for calls made after it: the next one is due on 1 + 1 = 2 and
  // overtakes the three already waiting.
  ads.Apply(Delay(1));
  ads.InterstitialLoad();  // due 2
  EXPECT_THAT(Run(2, 6), ElementsAre("2 InterstitialLoaded", "3 BannerLoaded",
                                     "3 ConsentInfoUpdated", "4 AdsInitialized"));
}

TEST_F(SimAdsTest, DelayZeroPushesAtOnce) {
  ads.Apply(Delay(0));
  ads.Tick(5);
  ads.AdsInitialize();
  // No Tick comes between the call and the drain, so the answer must have been pushed inside the
  // call itself.
  auto got = notes.Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].at("type"), "AdsInitialized");
}

TEST_F(SimAdsTest, ApplyingANewDelayMidwayKeepsPendingAnswersOnTheirFrame) {
  ads.Apply(Delay(10));
  ads.AdsInitialize();  // due 10
  // Stops on frame 2, so the banner asked for next with delay 2 is due on 2 + 2 = 4, before the
  // older answer.
  EXPECT_THAT(Run(1, 2), IsEmpty());
  AdsSettings s = Delay(2);
  s.fail = {"banner"};
  ads.Apply(s);
  ads.BannerCreate(6, true);  // due 4, failing
  EXPECT_THAT(Run(3, 20), ElementsAre("4 BannerLoadFailed", "10 AdsInitialized"));
}

// The outcome is settled when the operation is called, just as its frame is; later settings change
// neither.
TEST_F(SimAdsTest, AFailureAddedAfterTheCallDoesNotChangeThePendingAnswer) {
  ads.BannerCreate(6, true);
  AdsSettings s = Delay(3);
  s.fail = {"banner"};
  ads.Apply(s);
  EXPECT_THAT(Run(1, 5), ElementsAre("3 BannerLoaded"));
}

TEST_F(SimAdsTest, ManualModeAnswersNothing) {
  AdsSettings s = Delay(1);
  s.manual = true;
  ads.Apply(s);
  // The table includes ConsentShow, which does put the form up in manual mode. It stays silent
  // here since nobody answers it.
  for (const auto& op : Operations()) op.call(ads);
  ads.InterstitialShow();
  EXPECT_THAT(Run(1, 100), IsEmpty());
}

TEST_F(SimAdsTest, SwitchingToManualLetsPendingAnswersArrive) {
  ads.AdsInitialize();
  AdsSettings s = Delay(3);
  s.manual = true;
  ads.Apply(s);
  // Called after the switch, so it gets no answer, while the earlier AdsInitialize keeps the one
  // it was promised on frame 3.
  ads.ConsentLoad();
  EXPECT_THAT(Run(1, 10), ElementsAre("3 AdsInitialized"));
}

TEST_F(SimAdsTest, ConsentCodesAreTheSettingsUntilTheFormAnswers) {
  AdsSettings s = Delay(3);
  s.consent_status = 2;
  s.consent_type = 1;
  ads.Apply(s);
  // Read without a Tick or an update request: the codes are there as soon as the settings are
  // applied.
  EXPECT_EQ(ads.ConsentGetStatus(), 2);
  EXPECT_EQ(ads.ConsentGetType(), 1);
}

struct FormAnswer {
  const char* name;
  std::function<void(SimAds&)> answer;
  // The type code expected afterwards, 2 for consent and 3 for declining. The status code becomes
  // 3 in both cases.
  int type;
};

TEST_F(SimAdsTest, TheConsentFormIsAnsweredByTouchOrUiAndSetsTheCodes) {
  const FormAnswer cases[] = {
      {"touch Consent",
       [](SimAds& a) { EXPECT_TRUE(a.OnInput(Touch(InputEvent::Type::down, kConsentBox))); }, 2},
      {"touch Do not consent",
       [](SimAds& a) { EXPECT_TRUE(a.OnInput(Touch(InputEvent::Type::down, kDeclineBox))); }, 3},
      {"ui consent", [](SimAds& a) { EXPECT_TRUE(a.Ui("consent", nullptr)); }, 2},
      {"ui decline", [](SimAds& a) { EXPECT_TRUE(a.Ui("decline", nullptr)); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Notifications n;
    AdsSettings s = Delay(3);
    // Starts from 2, so the 3 expected at the end can only come from the form's answer.
    s.consent_status = 2;
    SimAds a(n, log, s);
    a.Tick(1);
    a.ConsentShow();
    EXPECT_TRUE(a.ConsentFormShowing());
    EXPECT_TRUE(a.Covering());
    // Goes far beyond the delay of 3 to show that the form waits for the user and no timer answers
    // it.
    for (long f = 2; f <= 50; ++f) a.Tick(f);
    EXPECT_TRUE(n.Empty()) << "nothing is sent before the user answers";
    // The notification must be queued by the answer itself: no Tick follows before the drain,
    // although the delay is 3.
    c.answer(a);
    EXPECT_FALSE(a.Covering());
    auto got = n.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (nlohmann::json{{"type", "ConsentFormShown"}}));
    EXPECT_EQ(a.ConsentGetType(), c.type);
    EXPECT_EQ(a.ConsentGetStatus(), 3);
  }
}

TEST_F(SimAdsTest, TheFormTakesEveryTouchAndTheBackKeyButOnlyItsButtonsAnswer) {
  ads.ConsentShow();
  EXPECT_TRUE(ads.OnInput(Down(300, 400)));  // on the panel's title
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::up, 300, 400}));
  EXPECT_TRUE(ads.OnInput(Down(10, 10)));  // outside the panel
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::move, 20, 20}));
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::up, 20, 20}));
  // The back key is claimed, so the app doesn't act on it behind the form, but it doesn't dismiss
  // the form either.
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::back}));
  EXPECT_TRUE(ads.ConsentFormShowing());
  EXPECT_TRUE(notes.Empty());
  // Still the code from the settings, so no touch above was taken for an answer.
  EXPECT_EQ(ads.ConsentGetType(), 0);
}

TEST_F(SimAdsTest, TheTouchThatAnswersStaysWithTheServiceUntilItEnds) {
  ads.ConsentShow();
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::down, kConsentBox)));
  // The form closes on the down, before the finger lifts. The rest of that touch must still be
  // claimed, or the app would receive a move and a release for a press it never saw.
  EXPECT_FALSE(ads.Covering());
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::move, kConsentBox)));
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::up, kConsentBox)));
  // The next touch belongs to the app again.
  EXPECT_FALSE(ads.OnInput(Touch(InputEvent::Type::down, kConsentBox)));
  EXPECT_FALSE(ads.OnInput(Touch(InputEvent::Type::up, kConsentBox)));
  EXPECT_FALSE(ads.OnInput({InputEvent::Type::back}));
}

TEST_F(SimAdsTest, FormShowFailureShowsNoForm) {
  AdsSettings s = Delay(3);
  s.fail = {"form-show"};
  ads.Apply(s);
  ads.ConsentShow();
  EXPECT_FALSE(ads.Covering());
  // Checked before any Tick: the form stays away from the moment of the call, not just once the
  // failure is announced.
  EXPECT_THAT(Texts(), IsEmpty());
  // The failure waits for the delay like other answers, unlike a real answer to the form, which is
  // sent at once.
  EXPECT_THAT(Run(1, 5), ElementsAre("3 ConsentFormShowFailed"));
}

TEST_F(SimAdsTest, InManualModeTheFormStillShowsAndItsAnswerSetsTheCodesSilently) {
  AdsSettings s = Delay(3);
  s.manual = true;
  ads.Apply(s);
  ads.ConsentShow();
  EXPECT_TRUE(ads.Covering());
  // The same answer in automatic mode would queue ConsentFormShown; here the codes change and the
  // queue stays empty.
  EXPECT_TRUE(ads.Ui("decline", nullptr));
  EXPECT_EQ(ads.ConsentGetType(), 3);
  EXPECT_EQ(ads.ConsentGetStatus(), 3);
  EXPECT_TRUE(notes.Empty());
}

TEST_F(SimAdsTest, TheFormsAnswerSurvivesLaterSettingsChanges) {
  ads.ConsentShow();
  ads.Ui("consent", nullptr);
  // What a script's `ads {"delay":5}` line does: the new keys over the settings in force.
  ads.Apply(ApplyAdsSettings({{"delay", 5}}, ads.settings()));
  // The type was 0 before the form was answered, so applying settings again must not bring the old
  // code back.
  EXPECT_EQ(ads.ConsentGetType(), 2);
  EXPECT_EQ(ads.ConsentGetStatus(), 3);
  EXPECT_EQ(ads.settings().delay, 5);
}

TEST_F(SimAdsTest, UiRefusesWhenItsScreenIsNotShowing) {
  // Pairs each name with a piece of the expected message. Only the piece is compared, so the
  // wording around it may change.
  const std::pair<const char*, const char*> cases[] = {
      {"consent", "consent form is not showing"},
      {"decline", "consent form is not showing"},
      {"close", "interstitial is not showing"},
      {"dismiss", "unknown name"},
  };
  for (const auto& [name, fragment] : cases) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(ads.Ui(name, &error));
    EXPECT_NE(error.find(fragment), std::string::npos) << error;
    // The error pointer is optional; the refusal must work the same without it.
    EXPECT_FALSE(ads.Ui(name, nullptr));
  }
  ads.ConsentShow();
  std::string error;
  // A name is checked against its own screen, so it isn't enough that some screen is up.
  EXPECT_FALSE(ads.Ui("close", &error)) << "the form is up, not the interstitial";
  EXPECT_TRUE(ads.ConsentFormShowing());
  EXPECT_TRUE(notes.Empty());
}

TEST_F(SimAdsTest, AnInterstitialIsLoadedFromItsAnswerUntilShown) {
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  ads.InterstitialLoad();
  // Asked for on frame 0, due on frame 3: during frames 1 and 2 the request is pending and doesn't
  // count as loaded.
  Run(1, 2);
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  EXPECT_THAT(Run(3, 3), ElementsAre("3 InterstitialLoaded"));
  EXPECT_TRUE(ads.InterstitialIsLoaded());
  ads.InterstitialShow();
  EXPECT_TRUE(ads.InterstitialShowing());
  // Showing uses up the loaded advert. Another show needs another load, which the second
  // InterstitialShow below confirms.
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  ads.Ui("close", nullptr);
  ads.InterstitialShow();  // nothing loaded any more
  EXPECT_FALSE(ads.Covering());
}

TEST_F(SimAdsTest, AFailedInterstitialIsNeverLoadedAndShowsNothing) {
  AdsSettings s = Delay(3);
  s.fail = {"interstitial"};
  ads.Apply(s);
  ads.InterstitialLoad();
  Run(1, 10);
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  // Showing without a loaded advert does nothing, so the app isn't left under an empty cover.
  ads.InterstitialShow();
  EXPECT_FALSE(ads.Covering());
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(SimAdsTest, InManualModeIsLoadedIsTheReadySetting) {
  AdsSettings s = Delay(3);
  s.manual = true;
  ads.Apply(s);
  // In manual mode the load has no effect of its own: ten frames later the interstitial still
  // isn't loaded.
  ads.InterstitialLoad();
  Run(1, 10);
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  ads.InterstitialShow();
  EXPECT_FALSE(ads.Covering());

  // Flipping the setting makes it ready at once, with no load and no Tick.
  s.interstitial_ready = true;
  ads.Apply(s);
  EXPECT_TRUE(ads.InterstitialIsLoaded());
  ads.InterstitialShow();
  EXPECT_TRUE(ads.InterstitialShowing());
  EXPECT_TRUE(ads.InterstitialIsLoaded()) << "a setting, not used up by showing";
  EXPECT_TRUE(notes.Empty());
}

TEST_F(SimAdsTest, TheInterstitialTakesEveryTouchUntilItsCloseControlIsTouched) {
  ads.Apply(Delay(0));
  ads.InterstitialLoad();
  // With delay 0 the load has already queued its notification. Removing it here lets the last
  // check speak for closing alone.
  notes.Drain();
  ads.InterstitialShow();
  EXPECT_TRUE(ads.Covering());
  EXPECT_TRUE(ads.OnInput(Down(300, 540)));
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::up, 300, 540}));
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::back}));
  EXPECT_TRUE(ads.OnInput(Down(300, 1030)));  // where the banner would be
  EXPECT_TRUE(ads.OnInput({InputEvent::Type::up, 300, 1030}));
  EXPECT_TRUE(ads.InterstitialShowing());

  // The control closes on the down, and the up that ends the same touch is still claimed. The next
  // down goes to the app.
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::down, kCloseBox)));
  EXPECT_FALSE(ads.Covering());
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::up, kCloseBox)));
  EXPECT_FALSE(ads.OnInput(Down(300, 540)));
  EXPECT_TRUE(notes.Empty()) << "closing sends nothing";
}

TEST_F(SimAdsTest, TheInterstitialCoversTheScreenWithItsCloseControlTopRight) {
  ads.Apply(Delay(0));
  ads.InterstitialLoad();
  ads.InterstitialShow();
  RecordingCanvas c;
  ads.Draw(c);
  ASSERT_FALSE(c.ops.empty());
  // The first thing drawn lies under the rest, so the full-screen rectangle of 600 by 1080 has to
  // come first or it would hide the close control.
  const auto& cover = c.ops.front();
  EXPECT_EQ(cover.kind, "rect");
  EXPECT_EQ(cover.x2 - cover.x1, 600);
  EXPECT_EQ(cover.y2 - cover.y1, 1080);
  const auto* x = c.FindText("X");
  ASSERT_NE(x, nullptr);
  // The label's anchor must lie in the box that takes the touch, so what the user sees is what
  // reacts.
  EXPECT_TRUE(kCloseBox.Contains(x->x1, x->y1));
  EXPECT_GT(x->x1, 300);
  EXPECT_LT(x->y1, 200);
}

TEST_F(SimAdsTest, TheBannerIsDrawnOnlyWhenLoadedAndNotHidden) {
  // Showing comes before creating here and must neither fail nor bring up a banner that hasn't
  // loaded.
  ads.BannerShow();
  ads.BannerCreate(6, true);
  EXPECT_THAT(Texts(), IsEmpty()) << "still loading";
  Run(1, 3);
  // The non-personalised label, since no consent update has been answered in this test.
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false)));
  ads.BannerHide();
  EXPECT_THAT(Texts(), IsEmpty());
  ads.BannerShow();
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false)));
}

TEST_F(SimAdsTest, TheBannerLiesAlongTheBottomInTheTextFont) {
  ads.Apply(Delay(0));
  ads.BannerCreate(6, true);
  RecordingCanvas c;
  ads.Draw(c);
  ASSERT_FALSE(c.ops.empty());
  // Checks each drawn piece, not just the background, so nothing of the banner may reach above y
  // 986 into the app's area.
  for (const auto& o : c.ops) {
    EXPECT_GE(std::min(o.y1, o.y2), 986) << o.kind;
    EXPECT_LE(std::max(o.y1, o.y2), 1080) << o.kind;
  }
  const auto* label = c.FindText(BannerLabel(false));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font, "fnt_texto");
  // The background comes first, under the label, and spans the full width of 600.
  EXPECT_EQ(c.ops.front().kind, "rect");
  EXPECT_EQ(c.ops.front().x2 - c.ops.front().x1, 600);
}

// A banner comes up when it finishes loading, also one hidden while it loaded; hidden after
// its load, it stays hidden until shown.
TEST_F(SimAdsTest, ABannerHiddenWhileLoadingComesUpWhenLoaded) {
  ads.BannerCreate(6, true);
  // Hiding during the load doesn't cancel it, nor is it remembered when the load ends on frame 3.
  ads.BannerHide();
  Run(1, 2);
  EXPECT_THAT(Texts(), IsEmpty()) << "still loading";
  Run(3, 5);
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false)));
  ads.BannerHide();
  // Ticks well past the load, to show that nothing brings the hidden banner back by itself.
  Run(6, 40);
  EXPECT_THAT(Texts(), IsEmpty());
  ads.BannerShow();
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false)));
}

TEST_F(SimAdsTest, AFailedBannerIsNeverDrawn) {
  AdsSettings s = Delay(3);
  s.fail = {"banner"};
  ads.Apply(s);
  ads.BannerCreate(6, true);
  Run(1, 10);
  // Showing can't stand in for the load that failed.
  ads.BannerShow();
  EXPECT_THAT(Texts(), IsEmpty());
}

TEST_F(SimAdsTest, InManualModeACreatedBannerIsThereAtOnce) {
  AdsSettings s = Delay(3);
  s.manual = true;
  ads.Apply(s);
  ads.BannerCreate(6, true);
  // No Tick and no notification have come in between: in manual mode creating the banner is enough
  // to have it drawn.
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false)));
  ads.BannerHide();
  EXPECT_THAT(Texts(), IsEmpty());
  EXPECT_TRUE(notes.Empty());
}

TEST_F(SimAdsTest, ScreensAreDrawnOverTheBannerFormOverInterstitial) {
  ads.Apply(Delay(0));
  ads.BannerCreate(6, true);
  ads.InterstitialLoad();
  ads.InterstitialShow();
  ads.ConsentShow();
  // Texts come in drawing order, so this reads from bottom to top: the banner, the interstitial
  // with its "X", then the form. The wildcard accepts one text between the form's title and its
  // buttons.
  EXPECT_THAT(Texts(), ElementsAre(BannerLabel(false), InterstitialLabel(false), "X", "Test consent form",
                                   ::testing::_, "Consent", "Do not consent"));
  // The form on top takes the touch on the spot of the close control without closing.
  EXPECT_TRUE(ads.OnInput(Touch(InputEvent::Type::down, kCloseBox)));
  EXPECT_TRUE(ads.InterstitialShowing());
}

TEST_F(SimAdsTest, TheFormsButtonsAreDrawnWhereTheyAreTouched) {
  ads.ConsentShow();
  RecordingCanvas c;
  ads.Draw(c);
  for (const auto& [box, text] :
       {std::pair{kConsentBox, "Consent"}, std::pair{kDeclineBox, "Do not consent"}}) {
    const auto* label = c.FindText(text);
    ASSERT_NE(label, nullptr) << text;
    EXPECT_TRUE(box.Contains(label->x1, label->y1)) << text;
    // Both opposite corners lie inside the panel, so the whole button does.
    EXPECT_TRUE(kConsentFormBox.Contains(box.x1, box.y1) &&
                kConsentFormBox.Contains(box.x2, box.y2));
  }
}

// Consent as a real service honours it: what is served depends on what was known when it
// loaded. The app asks for the banner before consent is settled (and may create it anew later);
// the interstitial loads later still.
TEST_F(SimAdsTest, PersonalisedAdvertsOnlyOnceConsentIsKnownAndAllowsThem) {
  enum Answer { none, consent, decline };
  struct Case {
    const char* what;
    int status, type;      // the settings' consent codes
    bool update_fails;     // "consent-update" in "fail"
    Answer answer;         // the form's answer, when the form is asked for
    bool non_personalized; // the app calls AdsSetNonPersonalized(true)
    bool personalised;     // the banner created anew and the interstitial, after all that
  };
  // In these rows adverts are personalised when the status ends as 1 or 3, the type is neither 1
  // nor 3, and the app hasn't asked for non-personalised ones. For example, the settings 2 and 0
  // become 3 and 2 on consent, which passes, but 3 and 3 on declining, which doesn't.
  const Case cases[] = {
      {"not required", 1, 0, false, none, false, true},
      {"not required, type non-personalised", 1, 1, false, none, false, false},
      {"form declined", 2, 0, false, decline, false, false},
      {"form consented", 2, 0, false, consent, false, true},
      {"form left unanswered", 2, 0, false, none, false, false},
      {"update failed", 1, 0, true, none, true, false},
      {"unknown status", 0, 0, false, none, false, false},
      {"consented, then asked for non-personalised", 2, 0, false, consent, true, false},
  };
  for (const Case& c : cases) {
    AdsSettings s = Delay(3);
    s.consent_status = c.status;
    s.consent_type = c.type;
    if (c.update_fails) s.fail = {"consent-update"};
    SimAds a{notes, log, s};
    // Asked for on frame 0 just before the update, so both are due on frame 3 and the banner is
    // answered first.
    a.BannerCreate(6, true);
    a.ConsentRequestInfoUpdate(3);
    EXPECT_FALSE(a.ServesPersonalised()) << c.what << ": before the update's answer";
    for (long f = 1; f <= 3; ++f) a.Tick(f);  // the banner loads as the update answers
    EXPECT_FALSE(a.BannerPersonalised()) << c.what << ": asked for before the answer was known";
    if (c.answer != none) {
      // The form is shown and answered within frame 3, with no Tick needed, so the codes are
      // settled before the adverts are asked for again.
      a.ConsentShow();
      ASSERT_TRUE(a.Ui(c.answer == consent ? "consent" : "decline", nullptr));
    }
    if (c.non_personalized) a.AdsSetNonPersonalized(true);
    // Asked for on frame 3 with consent settled, both adverts are due on frame 6, the last frame
    // ticked before they are checked.
    a.BannerCreate(6, true);
    a.InterstitialLoad();
    for (long f = 4; f <= 6; ++f) a.Tick(f);
    a.InterstitialShow();
    EXPECT_EQ(a.ServesPersonalised(), c.personalised) << c.what;
    EXPECT_EQ(a.BannerPersonalised(), c.personalised) << c.what;
    ASSERT_TRUE(a.InterstitialShowing()) << c.what;
    EXPECT_EQ(a.InterstitialPersonalised(), c.personalised) << c.what;
    a.BannerShow();
    RecordingCanvas canvas;
    a.Draw(canvas);
    // FindText compares whole strings. That matters here, as the personalised banner label is also
    // the beginning of the non-personalised one.
    EXPECT_NE(canvas.FindText(BannerLabel(c.personalised)), nullptr) << c.what;
    EXPECT_NE(canvas.FindText(InterstitialLabel(c.personalised)), nullptr) << c.what;
    // The cases share the fixture's queue, so it is emptied before the next service starts.
    notes.Drain();
  }
}

TEST(SimAdsLabels, SayNonPersonalisedWhenTheyAre) {
  // The escapes are the UTF-8 bytes of a middle dot. The space after \xB7 must stay: a hex escape
  // runs on for as long as hex digits follow, and the b of "banner" is one.
  EXPECT_EQ(BannerLabel(true), "Test Ad \xC2\xB7 banner");
  EXPECT_EQ(BannerLabel(false), "Test Ad \xC2\xB7 banner \xC2\xB7 non-personalised");
  EXPECT_EQ(InterstitialLabel(true), "Test Ad \xC2\xB7 interstitial");
  EXPECT_EQ(InterstitialLabel(false), "Test Ad \xC2\xB7 interstitial\nnon-personalised");
}

TEST_F(SimAdsTest, AWholeAutoRunWritesNothingToTheAppsLog) {
  ads.AdsInitialize();
  ads.BannerCreate(6, true);
  ads.ConsentRequestInfoUpdate(3);
  ads.ConsentLoad();
  ads.InterstitialLoad();
  // Runs past frame 3, where the loads are answered, so the first InterstitialShow below has an
  // advert to show.
  Run(1, 5);
  ads.ConsentShow();
  ads.OnInput(Touch(InputEvent::Type::down, kDeclineBox));
  ads.OnInput(Touch(InputEvent::Type::up, kDeclineBox));
  ads.InterstitialShow();
  ads.Ui("close", nullptr);
  ads.InterstitialShow();  // nothing loaded: not a refusal worth a line
  EXPECT_THAT(log.lines, IsEmpty());
}

TEST_F(SimAdsTest, ASecondConsentShowWhileTheFormIsUpIsRefusedInTheLog) {
  ads.ConsentShow();
  ads.ConsentShow();
  // The refusal is one line in the log. It adds no second form and no notification, as the single
  // answer and the single drained entry below confirm.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(ads.Ui("consent", nullptr));
  EXPECT_FALSE(ads.Covering()) << "one answer closes the one form";
  EXPECT_EQ(notes.Drain().size(), 1u);
}

// The page's service: every load fails a second after it is asked for, consent is not required,
// the review fails (so the app opens the store page) and nothing is ever drawn or taken.
TEST_F(SimAdsTest, TheServiceWithNoInventoryFailsEveryLoadAfterASecondAndDrawsNothing) {
  ads.Apply(NoInventory());
  SimReview review(notes, ads.settings());
  // The two services count frames separately, so both are brought to frame 1 before anything is
  // asked for.
  ads.Tick(1);
  review.Tick(1);
  ads.AdsInitialize();
  ads.BannerCreate(6, true);
  ads.ConsentRequestInfoUpdate(3);
  ads.InterstitialLoad();
  review.RequestReview();
  EXPECT_THAT(Run(2, 60), IsEmpty());
  // Run ticks only the adverts, so the review is ticked by hand. Its result is queued before
  // Run(61, 61) starts and therefore comes out first; the others follow in the order they were
  // called.
  review.Tick(61);
  EXPECT_THAT(Run(61, 61), ElementsAre("61 ReviewResult", "61 AdsInitialized", "61 BannerLoadFailed",
                                        "61 ConsentInfoUpdated", "61 InterstitialLoadFailed"));
  review.RequestReview();
  // The review still stands on frame 61 when asked again, so its answer is due on 61 + 60 = 121.
  review.Tick(121);
  EXPECT_EQ(notes.Drain().at(0).at("success"), false);
  EXPECT_EQ(ads.ConsentGetStatus(), 1);
  EXPECT_FALSE(ads.InterstitialIsLoaded());
  ads.BannerShow();
  ads.InterstitialShow();
  EXPECT_FALSE(ads.Covering());
  // This point lies in the strip where a banner would be, yet the touch must go through to the
  // app.
  EXPECT_FALSE(ads.OnInput(Down(300, 1040)));
  EXPECT_THAT(Texts(), IsEmpty());
}

}  // namespace
}  // namespace vellaro::sim
