#pragma once
// A straight-alpha ARGB8888 picture blended at an opacity into 32-bit xRGB pixels with the
// arithmetic of SDL's own blit between those formats (every division by 255 truncating), so the
// pixels are SDL's to the bit, eight pixels a step where the processor has AVX2.
#include <cstdint>

namespace vellaro::sdl {

// Blends w×h pixels of `from` (rows `from_pitch` bytes apart) over `to` (rows `to_pitch` apart)
// at opacity `alpha` (0–255): a = A × alpha / 255, each channel a × C / 255 + (255 − a) × D / 255.
// The top byte of each pixel written is 0, as SDL writes it.
void BlendModulated(const std::uint32_t* from, int from_pitch, std::uint32_t* to, int to_pitch, int w, int h,
                    int alpha);

}  // namespace vellaro::sdl
