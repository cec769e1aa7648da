/*
 * Builds everything a run plays on, in dependency order, and turns the failures it catches into a
 * RunStop with an exit code. The log comes first because storage, phone and ads are given it, then
 * storage and backend, then the output files, and last the recorders that wrap the finished
 * services. OpenOutputs also creates the trace writer, so it has to run before any recorder is
 * made. Storage and backend go ahead of the outputs, so a failure in either leaves the output
 * files untouched.
 */
#include "cli/run_platform.h"

#include <chrono>

#include "cli/run.h"
#include "cli/run_inputs.h"
#include "platform/sdl/asset_error.h"

namespace vellaro::cli {

namespace {
const char* const kNoWindowHint =
    "run with --headless, or under a virtual display: xvfb-run -s '-screen 0 1080x1920x24' vellaro";
}  // namespace

sdl::BackendOptions RunBackendOptions(const Options& o, const std::string& assets) {
  sdl::BackendOptions bo = AppBackendOptions(o.headless, assets);
  bo.output_scale = o.output_scale;
  return bo;
}

// The bare throw picks up the exception being handled, so a call outside a catch block ends in
// std::terminate. The asset case is tried before the general one to keep its own exit code, 3.
void StopForBackend(const Options& o) {
  try {
    throw;
  } catch (const sdl::AssetError& e) {
    throw RunStop{3, e.what()};
  } catch (const std::exception& e) {
    std::string message = e.what();
    // A headless run asked for no window, so the hint would mislead there.
    if (!o.headless) message += std::string("\nvellaro: no window could be opened; ") + kNoWindowHint;
    throw RunStop{1, message};
  }
}

RunPlatform::RunPlatform(const Options& o, const std::string& assets, const sim::AdsSettings& ads)
    : RunPlatform(o, assets, ads, nullptr) {}

RunPlatform::RunPlatform(const Options& o, const std::string& assets, const sim::AdsSettings& ads,
                         std::unique_ptr<sdl::SdlBackend> backend) {
  log_ = std::make_unique<LineLog>(std::nullopt, o.verbose);  // its file joins with the other outputs
  try {
    storage_ = std::make_unique<sdl::DesktopStorage>(o.storage, *log_);
  } catch (const std::exception& e) {
    throw RunStop{2, e.what()};
  }
  backend_ = std::move(backend);
  try {
    // Null means no backend was opened ahead, as with the shorter constructor.
    if (!backend_) backend_ = sdl::SdlBackend::Create(RunBackendOptions(o, assets));
  } catch (...) {
    StopForBackend(o);
  }
  OpenOutputs(o);

  const unsigned long seed =
      o.seed ? *o.seed : static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_ = std::make_unique<SeededRandom>(seed);
  phone_ = std::make_unique<sdl::DesktopPhone>(o.lang, o.device_id, o.headless, *log_, backend_.get());
  ads_ = std::make_unique<sim::SimAds>(notifications_, *log_, ads);
  // Review is given the settings held by the ads service, so ads_ must exist first.
  review_ = std::make_unique<sim::SimReview>(notifications_, ads_->settings());

  trace::TraceWriter& tw = *trace_;
  t_display_ = std::make_unique<trace::TracedDisplay>(*backend_, tw);
  t_audio_ = std::make_unique<trace::TracedAudio>(*backend_, tw);
  t_storage_ = std::make_unique<trace::TracedStorage>(*storage_, tw);
  t_phone_ = std::make_unique<trace::TracedPhone>(*phone_, tw);
  t_ads_ = std::make_unique<trace::TracedAds>(*ads_, tw);
  t_review_ = std::make_unique<trace::TracedReview>(*review_, tw);
  t_log_ = std::make_unique<trace::TracedLog>(*log_, tw);
  canvas_ = std::make_unique<trace::DrawlistCanvas>(*backend_);
  access_ = std::make_unique<AccessOutlet>(!o.headless);  // a window plays by keyboard too
  platform_ = std::unique_ptr<Platform>(new Platform{*canvas_, *backend_, *t_display_, *t_audio_, *t_storage_,
                                                     *t_phone_, *t_ads_, *t_review_, *random_, *t_log_,
                                                     notifications_, tw, *access_});
}

}  // namespace vellaro::cli

namespace vellaro::cli {

void RunPlatform::OpenOutputs(const Options& o) {
  // Each opened without emptying it first: should one fail, the others are left as they were.
  struct Output {
    const std::optional<std::string>& path;
    std::string role;  // how the message names it
    OutputFile file;
    std::unique_ptr<OutputStream> kept;
  };
  // The order matters: the code below finds the log, the trace and the frame times at indexes 0, 1
  // and 2.
  Output outputs[] = {{o.log, "log file ", {}, {}}, {o.trace, "trace file ", {}, {}},
                      {o.frame_times, "--frame-times ", {}, {}}};
  std::string reason;
  for (Output& out : outputs)
    if (out.path && !out.file.Open(*out.path, &reason))
      throw RunStop{4, out.role + *out.path + ": cannot write (" + reason + ")"};
  // Reached only when every wanted file has opened. An output without a path keeps a null stream,
  // which the lines below take as not asked for.
  for (Output& out : outputs)
    if (out.path && !(out.kept = out.file.Keep(&reason)))
      throw RunStop{4, out.role + *out.path + ": cannot write (" + reason + ")"};
  if (outputs[0].kept) log_->Attach(*o.log, std::move(outputs[0].kept));
  // A writer is made even without --trace, because the constructor dereferences it for the
  // recorders.
  trace_ = outputs[1].kept ? std::make_unique<trace::TraceWriter>(*o.trace, std::move(outputs[1].kept))
                           : std::make_unique<trace::TraceWriter>();
  if (outputs[2].kept) times_ = std::make_unique<FrameTimes>(*o.frame_times, std::move(outputs[2].kept));
}

}  // namespace vellaro::cli
