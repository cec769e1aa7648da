#pragma once
// Contact sheets: several pictures side by side, scaled down into one PNG.
#include <string>
#include <vector>

namespace vellaro::sdl {

// Lays `pictures` out in rows of `columns`, each scaled to `cell_w` pixels wide (keeping its
// shape), on a dark ground, and writes them to `out`. False with *error naming the file.
bool WriteContactSheet(const std::vector<std::string>& pictures, const std::string& out, int columns,
                       int cell_w, std::string* error);

}  // namespace vellaro::sdl
