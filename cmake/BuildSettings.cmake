# Build settings: store addresses, package identifiers, test devices and the ads SDK name.
# Each is a cache variable, so a release build can set them with -D on the cmake line.
set(VELLARO_STORE_HOST "https://play.google.com" CACHE STRING "App store host")
set(VELLARO_APP_PACKAGE "com.vellaro.lovetests" CACHE STRING "This app's package identifier")
set(VELLARO_SIBLING1_PACKAGE "com.vellaro.cordialia" CACHE STRING "First sibling app (exit dialog)")
set(VELLARO_SIBLING2_PACKAGE "com.vellaro.astramor" CACHE STRING "Second sibling app (exit dialog)")
set(VELLARO_DEVELOPER_ID "Vellaro+Apps" CACHE STRING "The maker's developer identifier")
set(VELLARO_TEST_DEVICES
  "7E3F1A2B9C4D5E6F708192A3B4C5D6E7;0123456789ABCDEF0123456789ABCDEF;A1B2C3D4E5F60718293A4B5C6D7E8F90;FEDCBA9876543210FEDCBA9876543210;5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A5A;C0FFEE00C0FFEE00C0FFEE00C0FFEE00;1234ABCD1234ABCD1234ABCD1234ABCD"
  CACHE STRING "Seven advert test-device identifiers, separated by ';'")
set(VELLARO_ADS_SDK_NAME "SimAds" CACHE STRING "Ads SDK name used in debug lines")
set(VELLARO_ASSETS_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../assets")

string(REPLACE ";" "\",\"" VELLARO_TEST_DEVICES_INIT "${VELLARO_TEST_DEVICES}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/build_settings.h @ONLY)
