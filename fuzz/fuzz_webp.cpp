// WebP bytes through the page's picture check, as a picture of the page's assets reaches it: a
// refusal is one line; a file that passes has a size within the largest a screen uses, and its
// header alone gives the same size.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/bytes_file.h"
#include "platform/sdl/pictures/webp_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static fuzz::BytesFile file("picture.webp");
  const std::vector<std::uint8_t> bytes(data, data + size);
  sdl::PngHeader header;
  std::string error;
  const std::string path = file.Hold(data, size);
  int w = 0, h = 0;
  const bool sized = sdl::ReadWebpSize(path, &w, &h);
  if (sdl::CheckWebp(bytes, &header, &error)) {
    if (header.w < 1 || header.h < 1 || header.w > sdl::kMaxPictureW || header.h > sdl::kMaxPictureH) {
      std::fprintf(stderr, "passed at %dx%d\n", header.w, header.h);
      std::abort();
    }
    if (!sized || w != header.w || h != header.h) {
      std::fprintf(stderr, "checked %dx%d, the header alone gives %dx%d\n", header.w, header.h, w, h);
      std::abort();
    }
  } else if (error.empty() || error.find('\n') != std::string::npos) {
    std::fprintf(stderr, "refusal is not one line: \"%s\"\n", error.c_str());
    std::abort();
  }
  return 0;
}
