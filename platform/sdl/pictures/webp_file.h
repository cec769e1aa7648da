#pragma once
// WebP files, as the page carries its pictures (the browser decodes them, see browser_decoder.h):
// their RIFF structure checked and their size read without decoding a pixel.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl {

// Whether `bytes` start as a WebP file ("RIFF", a size, "WEBP").
bool LooksLikeWebp(const std::vector<std::uint8_t>& bytes);

// The cheap check of WebP `bytes`: the RIFF size is the file's, every chunk whole, an image
// chunk (lossy or lossless) whose header is sound, and a size no screen exceeds
// (kMaxPictureW × kMaxPictureH). False with *error saying what is wrong and at which byte.
bool CheckWebp(const std::vector<std::uint8_t>& bytes, PngHeader* out, std::string* error);

// The size a WebP file's header gives (its first 30 bytes); false if they are not a WebP header.
bool ReadWebpSize(const std::string& path, int* w, int* h);

}  // namespace vellaro::sdl
