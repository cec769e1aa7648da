/*
 * Decodes all the pictures, then draws them scaled into a grid and writes it as one PNG. It takes
 * two passes because all rows share one cell height: the first loads every picture and finds the
 * tallest scaled height, the second stretches each into its cell. A failure in either pass returns
 * false before the output is written.
 */
#include "platform/sdl/pictures/contact_sheet.h"

#include <SDL.h>

#include <algorithm>
#include <list>
#include <memory>

#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl {

namespace {
constexpr int kGap = 16;
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
}  // namespace

bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& out, int columns,
                       int cell_w, std::string* error) {
  if (pictures.empty() || columns < 1 || cell_w < 1) {
    if (error) *error = out + ": nothing to lay out";
    return false;
  }
  std::vector<SurfacePtr> loaded;
  std::list<PngPixels> pixels;  // the pixels the surfaces show (a list: they must not move)
  int cell_h = 1;
  for (const auto& p : pictures) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadFileBytes(p, &bytes, &why) || !DecodePng(bytes, &pixels.emplace_back(), &why)) {
      if (error) *error = p + ": cannot read: " + why;
      return false;
    }
    // The surface borrows the pixel memory instead of copying it, so the entry in pixels must
    // outlive its use.
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels.back().argb.data(), pixels.back().w, pixels.back().h, 32,
                                                    pixels.back().w * 4, SDL_PIXELFORMAT_ARGB8888),
                 SDL_FreeSurface);
    if (!s) {
      if (error) *error = p + ": cannot read: " + SDL_GetError();
      return false;
    }
    // A 600×1080 picture in a cell 150 wide needs 1080 * 150 / 600 = 270 rows.
    cell_h = std::max(cell_h, static_cast<int>(static_cast<long>(s->h) * cell_w / std::max(s->w, 1)));
    loaded.push_back(std::move(s));
  }
  // Never more columns than pictures, so a short list leaves no empty columns. The row count
  // rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
  const int cols = std::min(columns, static_cast<int>(loaded.size()));
  const int rows = (static_cast<int>(loaded.size()) + cols - 1) / cols;
  SurfacePtr sheet(SDL_CreateRGBSurfaceWithFormat(0, kGap + cols * (cell_w + kGap),
                                                  kGap + rows * (cell_h + kGap), 32,
                                                  SDL_PIXELFORMAT_RGB888),
                   SDL_FreeSurface);
  if (!sheet) {
    if (error) *error = out + ": cannot make the sheet: " + SDL_GetError();
    return false;
  }
  SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 24, 10, 20));
  for (size_t i = 0; i < loaded.size(); ++i) {
    SDL_Surface* s = loaded[i].get();
    // The same sum as in the first pass, so h never exceeds cell_h; a shorter picture sits at the
    // top of its cell.
    const int h = static_cast<int>(static_cast<long>(s->h) * cell_w / std::max(s->w, 1));
    // Picture 4 of a 3-column sheet goes to column 1, row 1; with cells 150 wide its x is 16 + 166
    // = 182.
    SDL_Rect dst{kGap + static_cast<int>(i) % cols * (cell_w + kGap),
                 kGap + static_cast<int>(i) / cols * (cell_h + kGap), cell_w, h};
    // The stretch needs source and target in the same format, hence the conversion to the sheet's.
    SurfacePtr conv(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0), SDL_FreeSurface);
    if (!conv || SDL_SoftStretchLinear(conv.get(), nullptr, sheet.get(), &dst) != 0) {
      if (error) *error = pictures[i] + ": cannot scale: " + SDL_GetError();
      return false;
    }
  }
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(sheet.get(), SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
  if (!rgb) {
    if (error) *error = "cannot write " + out + ": " + SDL_GetError();
    return false;
  }
  // The pitch goes along because SDL may pad rows beyond w * 3 bytes.
  return WritePngRgb(out, rgb->w, rgb->h, static_cast<const std::uint8_t*>(rgb->pixels), rgb->pitch, error);
}

}  // namespace vellaro::sdl
