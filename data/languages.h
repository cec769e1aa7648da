#pragma once
// The six languages and the one rule that picks a text for the current language.
#include <array>
#include <string>
#include <string_view>

namespace vellaro {

inline constexpr std::array<std::string_view, 6> kLanguages = {"es", "tr", "fr", "it", "pt", "en"};

// "es", "tr", "fr", "it" or "pt" when `code` is exactly one of them; "en" for anything else.
std::string language_for(std::string_view code);

// Index into kLanguages of the text chosen for `idioma` (English for any other code).
size_t language_index(std::string_view idioma);

}  // namespace vellaro
