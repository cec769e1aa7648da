#include "platform/sim/sim_ads.h"

#include <utility>

namespace vellaro::sim {
namespace {

using nlohmann::json;

json Note(const char* type) { return json{{"type", type}}; }

constexpr Color kBannerFill{224, 224, 224};
constexpr Color kInk{48, 48, 48};
constexpr Color kInterstitialFill{36, 40, 52};
constexpr Color kButtonFill{70, 110, 200};

TextDraw Label(std::string text, const char* font, double x, double y, double scale, Color c) {
  TextDraw t;
  t.text = std::move(text);
  t.font = font;
  t.x = x;
  t.y = y;
  t.xscale = t.yscale = scale;
  t.color = c;
  return t;
}

void Frame(Canvas& c, const Box& b, double width, Color col) {
  c.Line(b.x1, b.y1, b.x2, b.y1, width, col, 1);
  c.Line(b.x2, b.y1, b.x2, b.y2, width, col, 1);
  c.Line(b.x2, b.y2, b.x1, b.y2, width, col, 1);
  c.Line(b.x1, b.y2, b.x1, b.y1, width, col, 1);
}

}  // namespace

std::string BannerLabel(bool personalised) {
  return personalised ? std::string(kBannerLabel) : std::string(kBannerLabel) + " \xC2\xB7 " + kNonPersonalised;
}

std::string InterstitialLabel(bool personalised) {
  return personalised ? std::string(kInterstitialLabel) : std::string(kInterstitialLabel) + "\n" + kNonPersonalised;
}

SimAds::SimAds(Notifications& notes, Log& log, AdsSettings settings)
    : notes_(notes), log_(log), settings_(std::move(settings)), answers_(notes) {}

void SimAds::AdsInitialize() {
  if (settings_.manual) return;
  answers_.Schedule(settings_.delay, Note("AdsInitialized"));
}

void SimAds::AdsSetTestDevice() { test_device_ = true; }

// The size code and position are the app's fixed choice; the simulated banner always lies
// along the bottom of GUI space.
void SimAds::BannerCreate(int /*size*/, bool /*bottom*/) {
  banner_loaded_ = false;
  banner_hidden_ = false;
  bool fails = Fails("banner");
  if (settings_.manual) {
    // Nobody answers in manual mode; the banner is there at once so BannerShow can show it.
    banner_loaded_ = !fails;
    banner_personalised_ = banner_loaded_ && ServesPersonalised();
    return;
  }
  if (fails) {
    answers_.Schedule(settings_.delay, Note("BannerLoadFailed"));
  } else {
    // What is served is decided when it loads: a banner asked for before the consent answer
    // is known stays non-personalised until it is created anew. A banner that finishes
    // loading comes up, also one hidden while it loaded (the options overlay opened
    // meanwhile); where its screen shows none, the app hides it on the load's notice.
    answers_.Schedule(settings_.delay, Note("BannerLoaded"), [this] {
      banner_loaded_ = true;
      banner_hidden_ = false;
      banner_personalised_ = ServesPersonalised();
    });
  }
}

void SimAds::BannerShow() { banner_hidden_ = false; }
void SimAds::BannerHide() { banner_hidden_ = true; }

// The consent status and type count from the update's answer on; in manual mode the script
// answers for the service, so they count from the call.
void SimAds::ConsentRequestInfoUpdate(int /*mode*/) {
  const bool fails = Fails("consent-update");
  if (settings_.manual) {
    if (!fails) consent_info_updated_ = true;
    return;
  }
  if (fails) {
    answers_.Schedule(settings_.delay, Note("ConsentInfoUpdateFailed"));
  } else {
    answers_.Schedule(settings_.delay, Note("ConsentInfoUpdated"), [this] { consent_info_updated_ = true; });
  }
}

bool SimAds::ServesPersonalised() const {
  if (non_personalized_ || !consent_info_updated_) return false;
  const int status = settings_.consent_status, type = settings_.consent_type;
  if (type == 1 || type == 3) return false;
  return status == 1 || (status == 3 && type == 2);
}

int SimAds::ConsentGetStatus() { return settings_.consent_status; }
int SimAds::ConsentGetType() { return settings_.consent_type; }

void SimAds::ConsentLoad() {
  if (settings_.manual) return;
  answers_.Schedule(settings_.delay,
                    Note(Fails("form-load") ? "ConsentFormLoadFailed" : "ConsentFormLoaded"));
}

void SimAds::ConsentShow() {
  if (Fails("form-show")) {
    if (!settings_.manual) answers_.Schedule(settings_.delay, Note("ConsentFormShowFailed"));
    return;
  }
  if (form_showing_) {
    log_.Debug("simulated ads: ConsentShow refused, the consent form is already showing");
    return;
  }
  form_showing_ = true;
}

void SimAds::AdsSetNonPersonalized(bool on) { non_personalized_ = on; }

void SimAds::InterstitialLoad() {
  if (settings_.manual) return;
  if (Fails("interstitial")) {
    answers_.Schedule(settings_.delay, Note("InterstitialLoadFailed"));
  } else {
    answers_.Schedule(settings_.delay, Note("InterstitialLoaded"), [this] {
      interstitial_loaded_ = true;
      interstitial_personalised_ = ServesPersonalised();
    });
  }
}

bool SimAds::InterstitialIsLoaded() {
  return settings_.manual ? settings_.interstitial_ready : interstitial_loaded_;
}

void SimAds::InterstitialShow() {
  if (!InterstitialIsLoaded()) return;
  if (interstitial_showing_) {
    log_.Debug("simulated ads: InterstitialShow refused, the interstitial is already showing");
    return;
  }
  interstitial_showing_ = true;
  // In manual mode nothing loads: the one shown is served now.
  if (settings_.manual) interstitial_personalised_ = ServesPersonalised();
  if (!settings_.manual) interstitial_loaded_ = false;
}

void SimAds::Tick(long frame) { answers_.Tick(frame); }

void SimAds::Apply(AdsSettings settings) { settings_ = std::move(settings); }

void SimAds::AnswerForm(bool consent) {
  form_showing_ = false;
  settings_.consent_type = consent ? 2 : 3;
  settings_.consent_status = 3;
  consent_info_updated_ = true;  // the answer is known now, whatever the update said
  if (!settings_.manual) notes_.Push(Note("ConsentFormShown"));
}

bool SimAds::OnInput(const InputEvent& e) {
  switch (e.type) {
    case InputEvent::Type::back:
      return Covering();
    case InputEvent::Type::down:
      touch_taken_ = Covering();
      if (form_showing_) {
        // The form lies over the interstitial when both are up.
        if (kConsentBox.Contains(e.x, e.y))
          AnswerForm(true);
        else if (kDeclineBox.Contains(e.x, e.y))
          AnswerForm(false);
      } else if (interstitial_showing_ && kCloseBox.Contains(e.x, e.y)) {
        interstitial_showing_ = false;
      }
      return touch_taken_;
    case InputEvent::Type::move:
      return touch_taken_ || Covering();
    case InputEvent::Type::up: {
      // The rest of a touch that went down on our screen stays ours after that screen closed.
      bool taken = touch_taken_ || Covering();
      touch_taken_ = false;
      return taken;
    }
    case InputEvent::Type::cancel:
      // The app's side ends its touch too, whoever had it.
      touch_taken_ = false;
      return false;
    case InputEvent::Type::key:
      return false;  // keyboard play becomes taps before it gets here
  }
  return false;
}

void SimAds::Draw(Canvas& c) {
  if (BannerVisible()) {
    const Box& b = kBannerBox;
    c.Rect(b.x1, b.y1, b.x2, b.y2, kBannerFill, 1);
    Frame(c, Box{b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1}, 2, kInk);
    c.Text(Label(BannerLabel(banner_personalised_), "fnt_texto", b.cx(), b.cy(), 0.6, kInk));
  }
  if (interstitial_showing_) {
    c.Rect(0, 0, 600, 1080, kInterstitialFill, 1);
    c.Text(Label(InterstitialLabel(interstitial_personalised_), "fnt_texto", 300, 540, 0.8, kWhite));
    const Box& x = kCloseBox;
    c.RoundRect(x.x1, x.y1, x.x2, x.y2, 12, 12, kWhite, 0.9);
    c.Text(Label("X", "fnt_texto", x.cx(), x.cy(), 0.8, kInk));
  }
  if (form_showing_) {
    const Box& p = kConsentFormBox;
    c.Rect(0, 0, 600, 1080, kBlack, 0.55);
    c.RoundRect(p.x1, p.y1, p.x2, p.y2, 24, 24, kWhite, 1);
    c.Text(Label("Test consent form", "fnt_titulo", 300, 400, 0.7, kInk));
    c.Text(Label("May this test app use your data\nto show you personalised ads?", "fnt_texto", 300,
                 520, 0.5, kInk));
    for (const auto& [box, text] :
         {std::pair{kConsentBox, "Consent"}, std::pair{kDeclineBox, "Do not consent"}}) {
      c.RoundRect(box.x1, box.y1, box.x2, box.y2, 16, 16, kButtonFill, 1);
      c.Text(Label(text, "fnt_texto", box.cx(), box.cy(), 0.5, kWhite));
    }
  }
}

bool SimAds::Ui(const std::string& name, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (name == "consent" || name == "decline") {
    if (!form_showing_) return refuse("ui " + name + ": the consent form is not showing");
    AnswerForm(name == "consent");
    return true;
  }
  if (name == "close") {
    if (!interstitial_showing_) return refuse("ui close: the test interstitial is not showing");
    interstitial_showing_ = false;
    return true;
  }
  return refuse("ui " + name + ": unknown name (known: consent, decline, close)");
}

}  // namespace vellaro::sim
