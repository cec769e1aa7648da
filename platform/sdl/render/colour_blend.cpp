#include "platform/sdl/render/colour_blend.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellaro::sdl {
namespace {

// t / 255 for t ≤ 255 × 255, rounded to nearest: pixman's MUL_UN8.
inline std::uint32_t Div255(std::uint32_t t) {
  t += 0x80;
  return (t + (t >> 8)) >> 8;
}

}  // namespace

void BlendColour(const std::uint32_t* from, int from_pitch, std::uint32_t* to, int to_pitch, int w, int h,
                 BlendColourValue c) {
  const std::uint32_t inv = 255u - c.a;
  const std::uint8_t pre[4] = {static_cast<std::uint8_t>(c.b * c.a / 255), static_cast<std::uint8_t>(c.g * c.a / 255),
                               static_cast<std::uint8_t>(c.r * c.a / 255), c.a};  // bytes of 0xAARRGGBB, low first
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const std::uint8_t*>(from) + static_cast<std::ptrdiff_t>(y) * from_pitch;
    auto* dst = reinterpret_cast<std::uint8_t*>(to) + static_cast<std::ptrdiff_t>(y) * to_pitch;
    const std::size_t n = static_cast<std::size_t>(w) * 4;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), k = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i add = _mm_set1_epi32(static_cast<int>(pre[0] | pre[1] << 8 | pre[2] << 16 | std::uint32_t{pre[3]} << 24));
    for (; i + 16 <= n; i += 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k), half);
      __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k), half);
      lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
      hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), add));
    }
#endif
    for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(pre[i & 3] + Div255(src[i] * inv));
  }
}

}  // namespace vellaro::sdl
