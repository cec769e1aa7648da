/*
 * Joins the store host from the build settings with fixed paths and ids, which go in as given,
 * without URL escaping.
 */
#include "core/store.h"

#include "build_settings.h"

namespace vellaro {

std::string store_details_page(std::string_view package) {
  return std::string(build::kStoreHost) + "/store/apps/details?id=" + std::string(package);
}

std::string store_developer_page() {
  return std::string(build::kStoreHost) + "/store/apps/dev?id=" + std::string(build::kDeveloperId) +
         "&hl";
}

std::string own_details_page() { return store_details_page(build::kAppPackage); }

}  // namespace vellaro
