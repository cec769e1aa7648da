/*
 * Holds pictures through two stages and draws them. Load decodes files into surfaces without
 * needing a renderer, Upload turns them into textures and frees the surfaces, and Draw copies a
 * texture with scaling, mirroring and alpha. Between Load and Upload, Draw does nothing, though
 * Size already answers, as it reads the stored width and height. The textures belong to the
 * renderer given to Upload, so the store must be destroyed before that renderer.
 */
#include "platform/sdl/sprite_store.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/shapes.h"

namespace vellaro::sdl {
namespace fs = std::filesystem;

namespace {

// Converts to ARGB8888 (the renderer's fast path) and tells whether every pixel is opaque.
SDL_Surface* Normalised(SDL_Surface* decoded, bool* opaque) {
  SDL_Surface* s = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!s) return nullptr;
  *opaque = true;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h && *opaque; ++y) {
    // Rows are stepped by pitch, which may be larger than four bytes per pixel times the width. In
    // ARGB8888 the alpha is the top byte of the 32-bit value, whatever the machine's byte order.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if ((row[x] >> 24) != 0xFF) {
        *opaque = false;
        break;
      }
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

}  // namespace

SpriteStore::~SpriteStore() {
  for (auto& [name, p] : pictures_) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    if (p.surface) SDL_FreeSurface(p.surface);
  }
}

void SpriteStore::Load(const std::string& dir, const std::vector<std::string>& required) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw AssetError("assets folder not found: " + dir);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.path().extension() == ".png" && entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  if (ec) throw AssetError("cannot read assets folder " + dir + ": " + ec.message());
  // Directory order is unspecified; sorting makes the first bad picture reported the same on every
  // run.
  std::sort(files.begin(), files.end());

  for (const auto& path : files) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    if (!decoded) throw AssetError("cannot decode picture " + path.string() + ": " + IMG_GetError());
    Picture p;
    p.surface = Normalised(decoded, &p.opaque);
    SDL_FreeSurface(decoded);
    if (!p.surface) throw AssetError("cannot convert picture " + path.string() + ": " + SDL_GetError());
    p.w = p.surface->w;
    p.h = p.surface->h;
    // From here the map owns the surface, so if a later file throws, the destructor frees those
    // loaded so far.
    pictures_[path.stem().string()] = p;
  }
  for (const auto& name : required) {
    if (!pictures_.count(name)) {
      throw AssetError("missing picture " + (fs::path(dir) / (name + ".png")).string());
    }
  }
}

void SpriteStore::Upload(SDL_Renderer* renderer) {
  for (auto& [name, p] : pictures_) {
    if (!p.surface) continue;
    p.texture = SDL_CreateTextureFromSurface(renderer, p.surface);
    if (!p.texture) throw std::runtime_error("cannot make a texture for picture " + name + ": " + SDL_GetError());
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(p.texture, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(p.surface);
    p.surface = nullptr;
  }
}

void SpriteStore::Draw(SDL_Renderer* renderer, const std::string& name, double x, double y,
                       double xscale, double yscale, double alpha, double pixels_per_unit) const {
  const auto it = pictures_.find(name);
  if (it == pictures_.end() || !it->second.texture) return;
  const Picture& p = it->second;
  alpha = std::clamp(alpha, 0.0, 1.0);
  const int a = static_cast<int>(std::lround(alpha * 255));
  if (a == 0 || xscale == 0 || yscale == 0) return;
  const double w = p.w * std::abs(xscale), h = p.h * std::abs(yscale);
  // Both edges are snapped on their own, not a left edge plus a width, so two pictures that meet
  // at the same coordinate stay joined without gap or overlap. A very thin picture can snap to
  // nothing and is skipped below.
  const double left = SnapToPixel(x - w / 2, pixels_per_unit), right = SnapToPixel(x + w / 2, pixels_per_unit);
  const double top = SnapToPixel(y - h / 2, pixels_per_unit), bottom = SnapToPixel(y + h / 2, pixels_per_unit);
  if (right <= left || bottom <= top) return;
  const SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                      static_cast<float>(bottom - top)};
  SDL_SetTextureAlphaMod(p.texture, static_cast<Uint8>(a));
  // Without blending, the alpha modulation would not fade the picture, so an opaque one switches
  // to blending while a is under 255. The mode stays on the texture between calls, hence it is set
  // both ways.
  if (p.opaque) SDL_SetTextureBlendMode(p.texture, a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  if (flip) {
    SDL_RenderCopyExF(renderer, p.texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  } else {
    SDL_RenderCopyF(renderer, p.texture, nullptr, &dst);
  }
}

std::optional<ImageSize> SpriteStore::Size(const std::string& name) const {
  const auto it = pictures_.find(name);
  if (it == pictures_.end()) return std::nullopt;
  return ImageSize{it->second.w, it->second.h};
}

}  // namespace vellaro::sdl
