/*
 * Turns a language code into its kLanguages slot by exact match, with English, slot 5, for
 * everything else.
 */
#include "data/languages.h"

namespace vellaro {

size_t language_index(std::string_view idioma) {
  for (size_t i = 0; i < 5; ++i)
    if (idioma == kLanguages[i]) return i;
  return 5;
}

std::string language_for(std::string_view code) {
  return std::string(kLanguages[language_index(code)]);
}

}  // namespace vellaro
