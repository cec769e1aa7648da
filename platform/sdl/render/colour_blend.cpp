/*
 * Blends or fills a block row by row, treating a blended row as plain bytes. The colour is
 * premultiplied once per call; then the widest vector step the processor offers runs first, and
 * each narrower one takes up the bytes left over, down to single bytes. All of them round alike,
 * so a pixel's result does not depend on which step handled it.
 */
#include "platform/sdl/render/colour_blend.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vellaro::sdl {
namespace {

// t / 255 for t ≤ 255 × 255, rounded to nearest: pixman's MUL_UN8.
inline std::uint32_t Div255(std::uint32_t t) {
  // Adding t / 256 makes up for dividing by 256 instead of 255: 25400 becomes 25528, plus 99 is
  // 25627, and the shift gives 100 (25400 / 255 is 99.6).
  t += 0x80;
  return (t + (t >> 8)) >> 8;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels a step where the processor has AVX2; the same arithmetic as the SSE2 steps.
__attribute__((target("avx2"))) std::size_t BlendRowWide(const std::uint8_t* src, std::uint8_t* dst, std::size_t n,
                                                        std::uint32_t inv, std::uint32_t add32) {
  const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80), k = _mm256_set1_epi16(static_cast<short>(inv));
  const __m256i by257 = _mm256_set1_epi16(0x0101), add = _mm256_set1_epi32(static_cast<int>(add32));
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
    // Bytes are widened to 16 bits for the product; the largest, 255 × 255 + 128 = 65153, still
    // fits unsigned. Unpacking and packing both work within 128-bit lanes, so the pixels come back
    // in their order.
    const __m256i lo = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), k), half), by257);
    const __m256i hi = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), k), half), by257);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), add));
  }
  return i;
}

// Sixteen pixels a step where the processor has AVX-512BW: a fade's veil is one such pass
// over the whole frame every frame of the fade.
__attribute__((target("avx512bw"))) std::size_t BlendRowWidest(const std::uint8_t* src, std::uint8_t* dst,
                                                              std::size_t n, std::uint32_t inv, std::uint32_t add32) {
  const __m512i zero = _mm512_setzero_si512(), half = _mm512_set1_epi16(0x80), k = _mm512_set1_epi16(static_cast<short>(inv));
  const __m512i by257 = _mm512_set1_epi16(0x0101), add = _mm512_set1_epi32(static_cast<int>(add32));
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i d = _mm512_loadu_si512(reinterpret_cast<const void*>(src + i));
    const __m512i lo = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpacklo_epi8(d, zero), k), half), by257);
    const __m512i hi = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(_mm512_unpackhi_epi8(d, zero), k), half), by257);
    _mm512_storeu_si512(reinterpret_cast<void*>(dst + i), _mm512_adds_epu8(_mm512_packus_epi16(lo, hi), add));
  }
  return i;
}

// Asked once and kept. BlendRowWide may only be called when this is true, as its instructions
// would fault on a processor without them.
bool HasWide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}

bool HasWidest() {
  static const bool widest = __builtin_cpu_supports("avx512bw");
  return widest;
}
#endif

}  // namespace

void BlendColour(const std::uint32_t* from, int from_pitch, std::uint32_t* to, int to_pitch, int w, int h,
                 BlendColourValue c) {
  const std::uint32_t inv = 255u - c.a;
  // Truncated, so each channel is at most `a`. A channel of 200 at opacity 128 gives 100; over a
  // 200 beneath, 200 × 127 / 255 rounds to 100, and the sum is 200 again.
  const std::uint8_t pre[4] = {static_cast<std::uint8_t>(c.b * c.a / 255), static_cast<std::uint8_t>(c.g * c.a / 255),
                               static_cast<std::uint8_t>(c.r * c.a / 255), c.a};  // bytes of 0xAARRGGBB, low first
  const std::uint32_t add32 = pre[0] | pre[1] << 8 | pre[2] << 16 | std::uint32_t{pre[3]} << 24;
  for (int y = 0; y < h; ++y) {
    // Pitches count bytes, not pixels, hence the cast before stepping to the row.
    const auto* src = reinterpret_cast<const std::uint8_t*>(from) + static_cast<std::ptrdiff_t>(y) * from_pitch;
    auto* dst = reinterpret_cast<std::uint8_t*>(to) + static_cast<std::ptrdiff_t>(y) * to_pitch;
    const std::size_t n = static_cast<std::size_t>(w) * 4;
    std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasWidest()) i = BlendRowWidest(src, dst, n, inv, add32);
    // Added, not assigned: it counts from where it was started. Of 23 pixels (92 bytes), the
    // AVX-512 step takes 64, this one none of the remaining 28, the SSE2 step 16, and the byte
    // loop 12.
    if (HasWide()) i += BlendRowWide(src + i, dst + i, n - i, inv, add32);
#endif
#if defined(__SSE2__)
    // (t + 128) × 257 / 65536 is pixman's (t + 128 + (t + 128) / 256) / 256.
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80), k = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i by257 = _mm_set1_epi16(0x0101), add = _mm_set1_epi32(static_cast<int>(add32));
    for (; i + 16 <= n; i += 16) {
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      const __m128i lo = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k), half), by257);
      const __m128i hi = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k), half), by257);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), add));
    }
#endif
    // The vector steps stop on whole pixels, so i & 3 still picks the right channel. The sum
    // cannot pass 255, being at most a + (255 − a), so it matches the saturating adds above.
    for (; i < n; ++i) dst[i] = static_cast<std::uint8_t>(pre[i & 3] + Div255(src[i] * inv));
  }
}

void FillColour(std::uint32_t* to, int pitch, int w, int h, std::uint32_t pixel) {
  for (int y = 0; y < h; ++y)
    std::fill_n(reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(to) + static_cast<std::ptrdiff_t>(y) * pitch),
                w, pixel);
}

}  // namespace vellaro::sdl
