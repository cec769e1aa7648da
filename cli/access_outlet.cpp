#include "cli/access_outlet.h"

#include "platform/trace/access_json.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"
#endif

namespace vellaro::cli {

void AccessOutlet::Present(const AccessView& view) {
  view_ = view;
  keyboard_.Show(view);
#ifdef __EMSCRIPTEN__
  // The page rebuilds its layer only when the view changes.
  std::string json = trace::AccessJson(view).dump();
  if (json != page_json_) {
    page_json_ = std::move(json);
    sdl::web::PresentAccess(page_json_);
  }
#endif
}

}  // namespace vellaro::cli
