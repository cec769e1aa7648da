/*
 * Gives a test its own uniquely named folder, filled on demand with fonts, pictures and plain
 * files, and deletes it with the object. Paths inside it are built by `operator/`, which the
 * writers use too. The object must therefore outlive whatever still reads from the folder.
 */
#pragma once
// A throwaway assets folder for the SDL backend tests: the three real fonts and small pictures
// written on demand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl::testing {

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the X's in this buffer with the name it made, so `path_` is taken only
    // afterwards.
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellaro-sdl-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = tmpl;
  }
  // A copy would delete the same folder a second time, while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

class TempAssets : public TempDir {
 public:
  explicit TempAssets(bool with_fonts = true) {
    if (!with_fonts) return;
    const std::filesystem::path src = std::filesystem::path(VELLARO_TEST_SOURCE_DIR) / "assets" / "fonts";
    std::filesystem::create_directories(*this / "fonts");
    for (const char* f : {"fnt_titulo.ttf", "fnt_texto.ttf", "fnt_chuli.otf"})
      std::filesystem::copy_file(src / f, std::filesystem::path(*this / "fonts") / f);
  }

  // Writes `name`.png, w×h, each pixel from `pixel(x, y)`.
  void Png(const std::string& name, int w, int h, const std::function<Rgba(int, int)>& pixel) const {
    std::vector<std::uint8_t> data;
    // Widening `w` first keeps the product from overflowing int.
    data.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgba p = pixel(x, y);
        // Rows follow one another as R, G, B, A bytes: in a picture 4 wide, pixel (2, 1) starts at
        // byte 24. The casts keep the low 8 bits, so 256 becomes 0.
        data.insert(data.end(), {static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                                 static_cast<std::uint8_t>(p.b), static_cast<std::uint8_t>(p.a)});
      }
    std::string error;
    if (!WritePng(*this / (name + ".png"), w, h, data, &error)) throw std::runtime_error(error);
  }
  void SolidPng(const std::string& name, int w, int h, Rgba c) const {
    Png(name, w, h, [c](int, int) { return c; });
  }
  void WriteFile(const std::string& relative, const std::string& content) const {
    std::ofstream(*this / relative, std::ios::binary) << content;
  }
};

}  // namespace vellaro::sdl::testing
