#pragma once
// The pictures: every PNG of the assets folder, by file name without extension.
#include <SDL.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"

namespace vellaro::sdl {

class SpriteStore {
 public:
  SpriteStore() = default;
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;
  ~SpriteStore();

  // Decodes every *.png in `dir`. Throws AssetError naming the file for a picture that cannot
  // be decoded or a required one that is missing.
  void Load(const std::string& dir, const std::vector<std::string>& required);
  // Turns the decoded pictures into textures of `renderer` (call once, after Load).
  void Upload(SDL_Renderer* renderer);

  // Draws picture `name` centred on (x, y), its edges on whole output pixels
  // (`pixels_per_unit` of them per GUI unit); an unknown name draws nothing.
  void Draw(SDL_Renderer* renderer, const std::string& name, double x, double y, double xscale,
            double yscale, double alpha, double pixels_per_unit) const;
  std::optional<ImageSize> Size(const std::string& name) const;

 private:
  struct Picture {
    SDL_Surface* surface = nullptr;  // until uploaded
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;  // every pixel fully opaque: copied without blending
  };
  std::unordered_map<std::string, Picture> pictures_;
};

}  // namespace vellaro::sdl
