/*
 * Blends rows of pixels with whole-number arithmetic, in a wide and a scalar form that give the
 * same bits. BlendModulated walks the rows; BlendRowWide takes as many whole groups of eight as
 * fit and returns where it stopped, and BlendPixel finishes the row from there. Both round down at
 * the same points, so a change to the arithmetic of one has to be made in the other.
 */
#include "platform/sdl/render/modulated_blend.h"

#include <cstddef>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace vellaro::sdl {
namespace {

// x / 255 truncated, for x ≤ 255 × 255.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// The two truncated terms are at most a and 255 − a, so a channel never carries into the next.
// With s alpha 128 at opacity 255, a is 128; channel 200 over 100 gives 100 + 49 = 149.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, std::uint32_t alpha) {
  const std::uint32_t a = Div255((s >> 24) * alpha), ia = 255 - a;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (Div255(((s >> shift) & 0xff) * a) + Div255(((d >> shift) & 0xff) * ia)) << shift;
  return out;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The largest sum, 65025 + 1 + 254 = 65280, still fits an unsigned 16-bit lane, hence the logical
// shift.
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// Four pixels in 16-bit lanes (B, G, R, A each).
__attribute__((target("avx2"))) inline __m256i Blend4(__m256i s, __m256i d, __m256i alpha) {
  // The shuffles copy each pixel's A into all four of its lanes, so one multiply serves every
  // channel.
  const __m256i a = Div255x16(_mm256_mullo_epi16(_mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff), alpha));
  const __m256i ia = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return _mm256_add_epi16(Div255x16(_mm256_mullo_epi16(s, a)), Div255x16(_mm256_mullo_epi16(d, ia)));
}

__attribute__((target("avx2"))) int BlendRowWide(const std::uint32_t* s, std::uint32_t* d, int n, int alpha) {
  const __m256i zero = _mm256_setzero_si256(), k = _mm256_set1_epi16(static_cast<short>(alpha));
  const __m256i rgb = _mm256_set1_epi32(0x00ffffff);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    // Unpacking works within each 128-bit half, so lo holds pixels 0, 1, 4, 5 and hi 2, 3, 6, 7;
    // the pack below works by halves too and restores their order.
    const __m256i lo = Blend4(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero), k);
    const __m256i hi = Blend4(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(_mm256_packus_epi16(lo, hi), rgb));
  }
  // For n = 21 this is 16, leaving five pixels to the scalar loop.
  return i;
}

// The AVX2 functions may run only after this says yes; the processor is asked once.
bool HasWide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

}  // namespace

void BlendModulated(const std::uint32_t* from, int from_pitch, std::uint32_t* to, int to_pitch, int w, int h,
                    int alpha) {
  for (int y = 0; y < h; ++y) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(from) +
                                                           static_cast<std::ptrdiff_t>(y) * from_pitch);
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(to) + static_cast<std::ptrdiff_t>(y) * to_pitch);
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (HasWide()) i = BlendRowWide(s, d, w, alpha);
#endif
    for (; i < w; ++i) d[i] = BlendPixel(s[i], d[i], static_cast<std::uint32_t>(alpha));
  }
}

}  // namespace vellaro::sdl
