#pragma once
// The phone-side services the app calls: display, sound, storage, phone, ads, review, randomness, log.
#include <string>

namespace vellaro {

class Display {
 public:
  virtual ~Display() = default;
  // Keeps the display from dimming or locking while the app runs.
  virtual void KeepScreenAwake() = 0;
  // Makes the app cover the whole display (or not).
  virtual void SetFullscreen(bool on) = 0;
  // Sets the size of GUI space; touches arrive in the same units.
  virtual void SetGuiSize(int w, int h) = 0;
  // Turns the intermediate full-screen app canvas on or off.
  virtual void SetAppCanvas(bool on) = 0;
};

class Audio {
 public:
  virtual ~Audio() = default;
  // Plays a sound asset by name; failures are silent.
  virtual void PlaySound(const std::string& name, int priority, bool loop) = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;
  // Whether file `name` exists in the app's storage.
  virtual bool FileExists(const std::string& name) = 0;
  // Creates an empty text file `name` (an existing one is left as it is); false on failure.
  virtual bool CreateEmptyFile(const std::string& name) = 0;
};

class Phone {
 public:
  virtual ~Phone() = default;
  // The device language as a two-letter code (may be empty).
  virtual std::string OsLanguage() = 0;
  // The device identifier.
  virtual std::string DeviceId() = 0;
  // Opens a web address in a new window.
  virtual void OpenUrl(const std::string& url, const std::string& target,
                       const std::string& options) = 0;
  // Hands a text to the share sheet.
  virtual void ShareText(const std::string& text) = 0;
};

// The mobile ads service; every outcome comes back later as a notification.
class Ads {
 public:
  virtual ~Ads() = default;
  // Starts the ads service; answers AdsInitialized.
  virtual void AdsInitialize() = 0;
  // Marks this device as a test device.
  virtual void AdsSetTestDevice() = 0;
  // Creates the banner; answers BannerLoaded or BannerLoadFailed.
  virtual void BannerCreate(int size, bool bottom) = 0;
  // Shows the banner.
  virtual void BannerShow() = 0;
  // Hides the banner.
  virtual void BannerHide() = 0;
  // Asks for the consent state; answers ConsentInfoUpdated or ConsentInfoUpdateFailed.
  virtual void ConsentRequestInfoUpdate(int mode) = 0;
  // The consent status code, 0 to 3.
  virtual int ConsentGetStatus() = 0;
  // The consent type code, 0 to 3.
  virtual int ConsentGetType() = 0;
  // Loads the consent form; answers ConsentFormLoaded or ConsentFormLoadFailed.
  virtual void ConsentLoad() = 0;
  // Shows the loaded consent form; answers ConsentFormShown or ConsentFormShowFailed.
  virtual void ConsentShow() = 0;
  // Switches to non-personalised adverts.
  virtual void AdsSetNonPersonalized(bool on) = 0;
  // Loads an interstitial; answers InterstitialLoaded or InterstitialLoadFailed.
  virtual void InterstitialLoad() = 0;
  // Whether an interstitial is ready to show.
  virtual bool InterstitialIsLoaded() = 0;
  // Shows the loaded interstitial, if any.
  virtual void InterstitialShow() = 0;
};

class Review {
 public:
  virtual ~Review() = default;
  // Asks for the in-app review; answers ReviewResult with "success".
  virtual void RequestReview() = 0;
};

class Random {
 public:
  virtual ~Random() = default;
  // A real number drawn uniformly from [lo, hi].
  virtual double Real(double lo, double hi) = 0;
  // A whole number drawn uniformly from [lo, hi], both included.
  virtual int Whole(int lo, int hi) = 0;
};

class Log {
 public:
  virtual ~Log() = default;
  // Writes one plain debug line.
  virtual void Debug(const std::string& line) = 0;
};

}  // namespace vellaro
