#pragma once
// The error for a missing or unreadable asset; its message names the file.
#include <stdexcept>

namespace vellaro::sdl {

class AssetError : public std::runtime_error {
 public:
  using runtime_error::runtime_error;
};

}  // namespace vellaro::sdl
