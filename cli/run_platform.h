#pragma once
// The platform a run plays on: the SDL backend, the desktop phone and storage, the simulated
// ads and review, the log and the trace, each wrapped by the trace's recorder.
#include <memory>
#include <string>

#include "cli/access_outlet.h"
#include "cli/basics.h"
#include "cli/frame_times.h"
#include "cli/options.h"
#include "platform/output_file.h"
#include "platform/platform.h"
#include "platform/sdl/desktop/desktop_phone.h"
#include "platform/sdl/desktop/desktop_storage.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sim/sim_ads.h"
#include "platform/sim/sim_review.h"
#include "platform/trace/drawlist_canvas.h"
#include "platform/trace/trace_writer.h"
#include "platform/trace/traced_services.h"

namespace vellaro::cli {

// The backend's options for a run.
sdl::BackendOptions RunBackendOptions(const Options& options, const std::string& assets);
// Called in a catch block: the backend's failure as the run's stop (3 for an asset, 1 for no
// window).
[[noreturn]] void StopForBackend(const Options& options);

class RunPlatform {
 public:
  // Opens the storage (exit 2), the backend (3 for an asset, 1 for no window) and then the
  // outputs: the log, the trace and the frame times (4); throws RunStop naming what failed. An
  // output is emptied only once every one of them is open.
  RunPlatform(const Options& options, const std::string& assets, const sim::AdsSettings& ads);
  // The same with the backend opened ahead (the page opens it in stages, see OpenBackendStage).
  RunPlatform(const Options& options, const std::string& assets, const sim::AdsSettings& ads,
              std::unique_ptr<sdl::SdlBackend> backend);
  RunPlatform(const RunPlatform&) = delete;
  RunPlatform& operator=(const RunPlatform&) = delete;

  Platform& platform() { return *platform_; }
  sdl::SdlBackend& backend() { return *backend_; }
  sim::SimAds& ads() { return *ads_; }
  sim::SimReview& review() { return *review_; }
  Notifications& notifications() { return notifications_; }
  trace::TraceWriter& trace() { return *trace_; }
  trace::DrawlistCanvas& canvas() { return *canvas_; }
  LineLog& log() { return *log_; }
  sdl::DesktopStorage& storage() { return *storage_; }
  sdl::DesktopPhone& phone() { return *phone_; }
  AccessOutlet& access() { return *access_; }
  // The frame ruler (--frame-times), handed over once; null without it.
  std::unique_ptr<FrameTimes> TakeFrameTimes() { return std::move(times_); }

 private:
  void OpenOutputs(const Options& options);

  std::unique_ptr<LineLog> log_;
  std::unique_ptr<sdl::DesktopStorage> storage_;
  std::unique_ptr<sdl::SdlBackend> backend_;
  std::unique_ptr<trace::TraceWriter> trace_;
  std::unique_ptr<FrameTimes> times_;
  std::unique_ptr<SeededRandom> random_;
  Notifications notifications_;
  std::unique_ptr<sdl::DesktopPhone> phone_;
  std::unique_ptr<sim::SimAds> ads_;
  std::unique_ptr<sim::SimReview> review_;
  std::unique_ptr<trace::TracedDisplay> t_display_;
  std::unique_ptr<trace::TracedAudio> t_audio_;
  std::unique_ptr<trace::TracedStorage> t_storage_;
  std::unique_ptr<trace::TracedPhone> t_phone_;
  std::unique_ptr<trace::TracedAds> t_ads_;
  std::unique_ptr<trace::TracedReview> t_review_;
  std::unique_ptr<trace::TracedLog> t_log_;
  std::unique_ptr<trace::DrawlistCanvas> canvas_;
  std::unique_ptr<AccessOutlet> access_;
  std::unique_ptr<Platform> platform_;
};

}  // namespace vellaro::cli
