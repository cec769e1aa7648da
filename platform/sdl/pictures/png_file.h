#pragma once
// PNG files through libpng with our own error and warning handlers: a broken file gives one
// message of ours and libpng prints nothing. Decoding gives 32-bit pixels in the layout of
// SDL_PIXELFORMAT_ARGB8888 (straight alpha), the renderer's fast path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vellaro::sdl {

// A decoded picture: w×h pixels, row by row, no padding.
struct PngPixels {
  int w = 0, h = 0;
  std::vector<std::uint32_t> argb;
  bool opaque = false;  // every pixel fully opaque
};

// The largest picture file read: over a hundred times the largest the app ships (126 KiB), and
// room for a picture of the largest size below that compresses well.
inline constexpr std::size_t kMaxPictureFileBytes = 16u << 20;

// Reads the whole of `path` into *bytes; false with *error ("cannot read …: reason"), also for a
// file over kMaxPictureFileBytes, which is refused before it is read.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>* bytes, std::string* error);

// The size a PNG file's header gives (its first 24 bytes); false if they are not a PNG header.
bool ReadPngSize(const std::string& path, int* w, int* h);

// The largest picture any screen can use: four times the 600 x 1080 frame each way, more than
// twice the store pictures' output scale. Larger ones are refused before they are decoded.
inline constexpr int kMaxPictureW = 2400, kMaxPictureH = 4320;

// What a PNG file's structure tells without decoding its pixels: its size, and whether it can
// have transparent pixels.
struct PngHeader {
  int w = 0, h = 0;
  bool may_be_translucent = true;
};

// The cheap check of PNG `bytes`: the signature, every chunk whole with its CRC right, a header
// first, pixel data, an end; and a size no screen exceeds. False with *error (the same reasons
// DecodePng gives for an empty, foreign or cut-short file). A file that passes can still fail
// to decode (a zlib stream made wrong before its CRCs were computed): DecodePng finds that.
bool CheckPng(const std::vector<std::uint8_t>& bytes, PngHeader* out, std::string* error);

// Decodes PNG `bytes`; false with *error (libpng's reason, or what else is wrong) on a file that
// is not a whole, readable PNG of at most 16384 pixels a side.
bool DecodePng(const std::vector<std::uint8_t>& bytes, PngPixels* out, std::string* error);

// Writes a w×h picture; `rgba` holds 4 bytes per pixel (red, green, blue, alpha), row by row.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              std::string* error);
// Writes w×h opaque pixels: `rgb` holds 3 bytes per pixel, rows `pitch` bytes apart.
bool WritePngRgb(const std::string& path, int w, int h, const std::uint8_t* rgb, int pitch,
                 std::string* error);

}  // namespace vellaro::sdl
