#pragma once
// Store addresses built from the build settings.
#include <string>

namespace vellaro {

// HOST/store/apps/details?id=PACKAGE
std::string store_details_page(std::string_view package);
// HOST/store/apps/dev?id=DEVELOPER&hl
std::string store_developer_page();
std::string own_details_page();

}  // namespace vellaro
