/*
 * Wraps each platform service so that its calls pass through unchanged and also leave an entry in
 * one shared trace writer. Calls without a result are recorded and then forwarded; calls with a
 * result are forwarded first, because the entry needs the answer. The wrappers hold references
 * only, so the wrapped services and the writer must outlive them. With the trace disabled they
 * still forward every call.
 */
#include "platform/trace/traced_services.h"

namespace vellaro::trace {

namespace {

using nlohmann::json;

// Every call site below tests enabled() first, so a run without a trace builds no JSON.
// An operation without arguments or result.
void Record(TraceWriter& t, const char* name) {
  // The empty array keeps "args":[] in the entry, the same shape as for calls that have arguments.
  if (t.enabled()) t.Call(name, json::array());
}

// An operation without arguments that answers `result`.
template <typename R>
R Answer(TraceWriter& t, const char* name, R result) {
  // The caller evaluates the inner call as this function's argument, so the service has already
  // answered on entry, and anything it logged meanwhile stands earlier in the trace. The service
  // is asked once, and the recorded value is the one returned.
  if (t.enabled()) t.CallResult(name, json::array(), result);
  return result;
}

}  // namespace

void TracedDisplay::KeepScreenAwake() {
  Record(trace_, "KeepScreenAwake");
  inner_.KeepScreenAwake();
}

void TracedDisplay::SetFullscreen(bool on) {
  // Recorded before forwarding, so if the service logs or fails while switching, the trace already
  // shows which call led to it.
  if (trace_.enabled()) trace_.Call("SetFullscreen", json::array({on}));
  inner_.SetFullscreen(on);
}

void TracedDisplay::SetGuiSize(int w, int h) {
  if (trace_.enabled()) trace_.Call("SetGuiSize", json::array({w, h}));
  inner_.SetGuiSize(w, h);
}

void TracedDisplay::SetAppCanvas(bool on) {
  if (trace_.enabled()) trace_.Call("SetAppCanvas", json::array({on}));
  inner_.SetAppCanvas(on);
}

void TracedAudio::PlaySound(const std::string& name, int priority, bool loop) {
  if (trace_.enabled()) trace_.Call("PlaySound", json::array({name, priority, loop}));
  inner_.PlaySound(name, priority, loop);
}

bool TracedStorage::FileExists(const std::string& name) {
  // The answer is held in r so that the trace and the caller get the same one; asking twice could
  // give different results.
  const bool r = inner_.FileExists(name);
  if (trace_.enabled()) trace_.CallResult("FileExists", json::array({name}), r);
  return r;
}

// This call has a side effect, so it must reach the storage exactly once, whether or not the trace
// is enabled.
bool TracedStorage::CreateEmptyFile(const std::string& name) {
  const bool r = inner_.CreateEmptyFile(name);
  if (trace_.enabled()) trace_.CallResult("CreateEmptyFile", json::array({name}), r);
  return r;
}

std::string TracedPhone::OsLanguage() { return Answer(trace_, "OsLanguage", inner_.OsLanguage()); }

std::string TracedPhone::DeviceId() { return Answer(trace_, "DeviceId", inner_.DeviceId()); }

void TracedPhone::OpenUrl(const std::string& url, const std::string& target,
                          const std::string& options) {
  if (trace_.enabled()) trace_.Call("OpenUrl", json::array({url, target, options}));
  inner_.OpenUrl(url, target, options);
}

void TracedPhone::ShareText(const std::string& text) {
  if (trace_.enabled()) trace_.Call("ShareText", json::array({text}));
  inner_.ShareText(text);
}

void TracedAds::AdsInitialize() {
  Record(trace_, "AdsInitialize");
  inner_.AdsInitialize();
}

void TracedAds::AdsSetTestDevice() {
  Record(trace_, "AdsSetTestDevice");
  inner_.AdsSetTestDevice();
}

void TracedAds::BannerCreate(int size, bool bottom) {
  // Arguments go into the list in parameter order: size 2 at the bottom is recorded as [2,true].
  if (trace_.enabled()) trace_.Call("BannerCreate", json::array({size, bottom}));
  inner_.BannerCreate(size, bottom);
}

void TracedAds::BannerShow() {
  Record(trace_, "BannerShow");
  inner_.BannerShow();
}

void TracedAds::BannerHide() {
  Record(trace_, "BannerHide");
  inner_.BannerHide();
}

void TracedAds::ConsentRequestInfoUpdate(int mode) {
  if (trace_.enabled()) trace_.Call("ConsentRequestInfoUpdate", json::array({mode}));
  inner_.ConsentRequestInfoUpdate(mode);
}

int TracedAds::ConsentGetStatus() {
  return Answer(trace_, "ConsentGetStatus", inner_.ConsentGetStatus());
}

int TracedAds::ConsentGetType() {
  return Answer(trace_, "ConsentGetType", inner_.ConsentGetType());
}

void TracedAds::ConsentLoad() {
  Record(trace_, "ConsentLoad");
  inner_.ConsentLoad();
}

void TracedAds::ConsentShow() {
  Record(trace_, "ConsentShow");
  inner_.ConsentShow();
}

void TracedAds::AdsSetNonPersonalized(bool on) {
  if (trace_.enabled()) trace_.Call("AdsSetNonPersonalized", json::array({on}));
  inner_.AdsSetNonPersonalized(on);
}

void TracedAds::InterstitialLoad() {
  Record(trace_, "InterstitialLoad");
  inner_.InterstitialLoad();
}

bool TracedAds::InterstitialIsLoaded() {
  // The result is a bool, so R is deduced as bool and the entry holds true or false, not a number.
  return Answer(trace_, "InterstitialIsLoaded", inner_.InterstitialIsLoaded());
}

void TracedAds::InterstitialShow() {
  Record(trace_, "InterstitialShow");
  inner_.InterstitialShow();
}

void TracedReview::RequestReview() {
  Record(trace_, "RequestReview");
  inner_.RequestReview();
}

void TracedLog::Debug(const std::string& line) {
  // No enabled() test is needed: the line is passed by reference without building JSON, and Log
  // returns at once when the writer is disabled.
  trace_.Log(line);
  inner_.Debug(line);
}

}  // namespace vellaro::trace
