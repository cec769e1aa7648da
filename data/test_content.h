#pragma once
// The four tests' long texts in six languages: instructions, ten questions, four result bands.
#include <array>
#include <string>
#include <vector>

namespace vellaro {

struct TestTexts {
  std::string instructions;
  std::array<std::string, 10> questions;
  std::array<std::string, 4> band_names;
  std::array<std::string, 4> band_paragraphs;
};

class TestContent {
 public:
  // Reads DIR/tests_<code>.toml for every language and checks every text's form;
  // throws ContentError naming the file, the test and the item.
  static TestContent Load(const std::string& dir);
  // The same for the language of kLanguages[index] alone (Load reads them all so).
  void LoadLanguage(const std::string& dir, std::size_t index);
  // Reads one language's file (tests 1 to 4) without the form check.
  static std::array<TestTexts, 4> LoadFile(const std::string& path);

  // The texts of test 1..4 for `idioma`, English for any other code.
  const TestTexts& get(int test, const std::string& idioma) const;

 private:
  std::array<std::array<TestTexts, 4>, 6> data_;
};

// Every breach of the content form in one test's texts, each naming its item.
std::vector<std::string> CheckForm(const TestTexts& t);

// The result band 1..4 of a total: at most 16, 24, 32, then above.
int result_band(double puntos);

}  // namespace vellaro
