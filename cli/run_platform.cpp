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

RunPlatform::RunPlatform(const Options& o, const std::string& assets, const sim::AdsSettings& ads) {
  try {
    log_ = std::make_unique<LineLog>(o.log, o.verbose);
  } catch (const std::exception& e) {
    throw RunStop{4, e.what()};
  }
  try {
    storage_ = std::make_unique<sdl::DesktopStorage>(o.storage, *log_);
  } catch (const std::exception& e) {
    throw RunStop{2, e.what()};
  }
  try {
    sdl::BackendOptions bo = AppBackendOptions(o.headless, assets);
    bo.output_scale = o.output_scale;
    backend_ = sdl::SdlBackend::Create(bo);
  } catch (const sdl::AssetError& e) {
    throw RunStop{3, e.what()};
  } catch (const std::exception& e) {
    std::string message = e.what();
    if (!o.headless) message += std::string("\nvellaro: no window could be opened; ") + kNoWindowHint;
    throw RunStop{1, message};
  }
  // Opened last, so a run that cannot start leaves no empty trace behind.
  try {
    trace_ = o.trace ? std::make_unique<trace::TraceWriter>(*o.trace) : std::make_unique<trace::TraceWriter>();
  } catch (const std::exception& e) {
    throw RunStop{4, e.what()};
  }

  const unsigned long seed =
      o.seed ? *o.seed : static_cast<unsigned long>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_ = std::make_unique<SeededRandom>(seed);
  phone_ = std::make_unique<sdl::DesktopPhone>(o.lang, o.device_id, o.headless, *log_, backend_.get());
  ads_ = std::make_unique<sim::SimAds>(notifications_, *log_, ads);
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
