// PNG bytes through the app's decoder, as a picture of the assets folder reaches it: a refusal is
// one line; a picture that decodes has as many pixels as its size says.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/bytes_file.h"
#include "platform/sdl/pictures/png_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("picture.png");
  const std::vector<std::uint8_t> bytes(data, data + size);
  sdl::PngPixels px;
  std::string error;
  if (sdl::DecodePng(bytes, &px, &error)) {
    if (px.w <= 0 || px.h <= 0 || px.argb.size() != static_cast<size_t>(px.w) * static_cast<size_t>(px.h)) {
      std::fprintf(stderr, "decoded %dx%d with %zu pixels\n", px.w, px.h, px.argb.size());
      std::abort();
    }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    std::fprintf(stderr, "refusal is not one line: \"%s\"\n", error.c_str());
    std::abort();
  }
  int w = 0, h = 0;
  sdl::ReadPngSize(file.Hold(data, size), &w, &h);  // the header read the start-up check uses
  return 0;
}
