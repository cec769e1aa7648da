#pragma once
// The page's pictures decoded by the browser off the page's thread (web/picture_worker.js: the
// browser's own decoder, its exact straight-alpha pixels read back through WebGL), their pixels
// taken back between frames. Only the browser build has it; elsewhere Available() is false and
// the rest is never called.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl::browser_pictures {

bool Available();
// Hands a copy of picture `id`'s file to the worker.
void Start(int id, const std::vector<std::uint8_t>& bytes);
// A decoding the worker has finished, oldest first: its pixels (in PngPixels' layout) or why it
// failed. Nothing if none is waiting.
struct Done {
  int id = -1;
  bool ok = false;
  PngPixels px;
  std::string error;
};
std::optional<Done> Take();
// The bytes of pixels the next Take would bring, or 0 if none is waiting.
std::size_t NextBytes();
// The page's clock, in ms.
double NowMs();
// A slice of the page's picture work between frames (pixels taken back, textures made): kept for
// the browser test in Module.vellaroPictureSlices as {start, ms, pictures, bytes, frame} (the
// app's last frame then, 0 before the first).
void NoteSlice(double start_ms, double ms, int pictures, std::size_t bytes);
// Picture `name` was to be drawn before its pixels came: counted for the page
// (Module.vellaroPicturesMissed) and named on the console once.
void NoteMissed(const std::string& name);

}  // namespace vellaro::sdl::browser_pictures
