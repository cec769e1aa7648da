#pragma once
// A decoded picture's pixels in a small lossless form that comes back several times faster than
// its PNG decodes: what a background whose screen is gone keeps instead of its texture.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellaro::sdl {

// The pixels packed; empty where the build has no packer (then nothing is released).
std::vector<std::uint8_t> PackPixels(const std::vector<std::uint32_t>& pixels);
// `packed` back into exactly `count` pixels; false if it does not hold them.
bool UnpackPixels(const std::vector<std::uint8_t>& packed, std::size_t count, std::vector<std::uint32_t>* pixels);

}  // namespace vellaro::sdl
