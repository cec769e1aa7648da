#pragma once
// Recording decorators: each forwards every call to the real service and writes it, with its
// arguments and any result, to the trace. Calls without a result are written before they are
// forwarded (so whatever the service logs while handling one follows it in the trace); calls
// with a result are written once the answer is known.
#include <string>

#include "platform/services.h"
#include "platform/trace/trace_writer.h"

namespace vellaro::trace {

class TracedDisplay : public Display {
 public:
  TracedDisplay(Display& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  void KeepScreenAwake() override;
  void SetFullscreen(bool on) override;
  void SetGuiSize(int w, int h) override;
  void SetAppCanvas(bool on) override;

 private:
  Display& inner_;
  TraceWriter& trace_;
};

class TracedAudio : public Audio {
 public:
  TracedAudio(Audio& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  void PlaySound(const std::string& name, int priority, bool loop) override;

 private:
  Audio& inner_;
  TraceWriter& trace_;
};

class TracedStorage : public Storage {
 public:
  TracedStorage(Storage& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  bool FileExists(const std::string& name) override;
  bool CreateEmptyFile(const std::string& name) override;

 private:
  Storage& inner_;
  TraceWriter& trace_;
};

class TracedPhone : public Phone {
 public:
  TracedPhone(Phone& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  std::string OsLanguage() override;
  std::string DeviceId() override;
  void OpenUrl(const std::string& url, const std::string& target,
               const std::string& options) override;
  void ShareText(const std::string& text) override;

 private:
  Phone& inner_;
  TraceWriter& trace_;
};

class TracedAds : public Ads {
 public:
  TracedAds(Ads& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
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

 private:
  Ads& inner_;
  TraceWriter& trace_;
};

class TracedReview : public Review {
 public:
  TracedReview(Review& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  void RequestReview() override;

 private:
  Review& inner_;
  TraceWriter& trace_;
};

// Passes each debug line on to the real log and also writes it to the trace as a "log" entry.
class TracedLog : public Log {
 public:
  TracedLog(Log& inner, TraceWriter& trace) : inner_(inner), trace_(trace) {}
  void Debug(const std::string& line) override;

 private:
  Log& inner_;
  TraceWriter& trace_;
};

}  // namespace vellaro::trace
