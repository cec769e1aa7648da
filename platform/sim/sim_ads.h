#pragma once
// Desktop stand-in for the phone's ads service: answers after a delay, fails on demand, and
// draws its own test banner, test interstitial and consent form over the app.
#include <string>

#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/notifications.h"
#include "platform/services.h"
#include "platform/sim/ads_settings.h"
#include "platform/sim/answer_queue.h"

namespace vellaro::sim {

// An axis-aligned box in GUI units.
struct Box {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool Contains(double x, double y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  double cx() const { return (x1 + x2) / 2; }
  double cy() const { return (y1 + y2) / 2; }
};

// Where the service's own pictures lie in the 600 x 1080 GUI space; scripts tap these.
inline constexpr Box kBannerBox{0, 986, 600, 1080};
inline constexpr Box kCloseBox{500, 30, 570, 100};        // the interstitial's "X"
inline constexpr Box kConsentFormBox{40, 330, 560, 750};  // the consent form's panel
inline constexpr Box kConsentBox{70, 620, 290, 710};      // "Consent"
inline constexpr Box kDeclineBox{310, 620, 530, 710};     // "Do not consent"

inline constexpr char kBannerLabel[] = "Test Ad \xC2\xB7 banner";
inline constexpr char kInterstitialLabel[] = "Test Ad \xC2\xB7 interstitial";
// What a served advert's label adds when it is not personalised.
inline constexpr char kNonPersonalised[] = "non-personalised";

// The labels as drawn: "Test Ad · banner · non-personalised"; the interstitial's on two lines.
std::string BannerLabel(bool personalised);
std::string InterstitialLabel(bool personalised);

class SimAds : public Ads {
 public:
  SimAds(Notifications& notes, Log& log, AdsSettings settings);

  // Ads
  void AdsInitialize() override;
  void AdsSetTestDevice() override;
  void BannerCreate(int size, bool bottom) override;
  void BannerShow() override;
  void BannerHide() override;
  void ConsentRequestInfoUpdate(int mode) override;
  int ConsentGetStatus() override;
  int ConsentGetType() override;
  void ConsentLoad() override;
  void ConsentShow() override;
  void AdsSetNonPersonalized(bool on) override;
  void InterstitialLoad() override;
  bool InterstitialIsLoaded() override;
  void InterstitialShow() override;

  // Called by the host once per frame, before the app's frame runs.
  void Tick(long frame);
  // New settings from now on; answers already asked for keep their frame and outcome.
  void Apply(AdsSettings settings);
  // The settings in force, consent codes as the form left them (a reference that stays valid).
  const AdsSettings& settings() const { return settings_; }

  // Whether the interstitial or the consent form is on screen (the app is then out of reach).
  bool Covering() const { return form_showing_ || interstitial_showing_; }
  // Offers one input event; true when the service's own screen took it.
  bool OnInput(const InputEvent& e);
  // Draws the banner, then the interstitial, then the consent form, over the app's frame.
  void Draw(Canvas& canvas);
  // Acts on an own screen: "consent", "decline" (consent form), "close" (interstitial).
  // False with a message in *error (when given) if that screen is not showing.
  bool Ui(const std::string& name, std::string* error);

  bool BannerVisible() const { return banner_loaded_ && !banner_hidden_; }
  bool ConsentFormShowing() const { return form_showing_; }
  bool InterstitialShowing() const { return interstitial_showing_; }
  bool test_device() const { return test_device_; }
  bool non_personalized() const { return non_personalized_; }
  // Whether an advert served now would be personalised: only once the consent answer is known
  // (the information update has answered, or the form has) and allows it, and never after the
  // app asked for non-personalised adverts. Consent status 1 (not required) allows it unless
  // the type is 1 or 3 (non-personalised, declined); status 3 (obtained) only with type 2.
  bool ServesPersonalised() const;
  // Whether the banner loaded, and the interstitial showing or loaded, is a personalised one.
  bool BannerPersonalised() const { return banner_personalised_; }
  bool InterstitialPersonalised() const { return interstitial_personalised_; }

 private:
  bool Fails(const char* op) const { return settings_.fail.count(op) > 0; }
  void AnswerForm(bool consent);

  Notifications& notes_;
  Log& log_;
  AdsSettings settings_;
  AnswerQueue answers_;

  bool test_device_ = false;
  bool non_personalized_ = false;
  bool consent_info_updated_ = false;  // the answer to ConsentRequestInfoUpdate has come
  bool banner_personalised_ = false;
  bool interstitial_personalised_ = false;
  bool banner_loaded_ = false;
  bool banner_hidden_ = false;
  bool interstitial_loaded_ = false;
  bool interstitial_showing_ = false;
  bool form_showing_ = false;
  bool touch_taken_ = false;  // the touch in progress went down on our screen
};

}  // namespace vellaro::sim
