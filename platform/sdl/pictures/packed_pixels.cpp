#include "platform/sdl/pictures/packed_pixels.h"

#if VELLARO_HAS_ZSTD
#include <zstd.h>
#endif

namespace vellaro::sdl {

#if VELLARO_HAS_ZSTD
// zstd's fastest level: a 600×1080 background packs in about 3 ms to a twelfth of its size and
// unpacks in about 1.4 ms (its PNG decodes in about 10).
constexpr int kLevel = 1;

std::vector<std::uint8_t> PackPixels(const std::vector<std::uint32_t>& pixels) {
  const std::size_t bytes = pixels.size() * sizeof(std::uint32_t);
  std::vector<std::uint8_t> out(ZSTD_compressBound(bytes));
  const std::size_t n = ZSTD_compress(out.data(), out.size(), pixels.data(), bytes, kLevel);
  if (ZSTD_isError(n)) return {};
  out.resize(n);
  out.shrink_to_fit();
  return out;
}

bool UnpackPixels(const std::vector<std::uint8_t>& packed, std::size_t count, std::vector<std::uint32_t>* pixels) {
  pixels->resize(count);
  const std::size_t bytes = count * sizeof(std::uint32_t);
  const std::size_t n = ZSTD_decompress(pixels->data(), bytes, packed.data(), packed.size());
  if (ZSTD_isError(n) || n != bytes) {
    pixels->clear();
    return false;
  }
  return true;
}
#else
std::vector<std::uint8_t> PackPixels(const std::vector<std::uint32_t>&) { return {}; }

bool UnpackPixels(const std::vector<std::uint8_t>&, std::size_t, std::vector<std::uint32_t>* pixels) {
  pixels->clear();
  return false;
}
#endif

}  // namespace vellaro::sdl
