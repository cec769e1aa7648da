#pragma once
// What a screen reader says for each option picture: a short noun phrase per picture and
// language, read as the name of the round's picture button. A description never gives away the
// picture's hidden weight.
#include <array>
#include <map>
#include <string>

namespace vellaro {

class PictureDescriptions {
 public:
  // Reads the tables [test1.img1] … [test4.img40], each with its six texts; throws ContentError
  // naming the file, the line and the entry for a missing or unknown table or language and for a
  // text that breaks a rule (DescriptionProblem).
  static PictureDescriptions Load(const std::string& path);

  // The description of picture `sprite` ("spr_test3_img17") for `idioma` by the selection rule;
  // nullptr for a picture the table does not hold.
  const std::string* text(const std::string& sprite, const std::string& idioma) const;

 private:
  std::map<std::string, std::array<std::string, 6>> table_;
};

// What is wrong with `text` as a description in language `lang`, as the end of a message
// (" is 2 characters long (3 to 70)"); empty for a good one. A description is one line of 3 to
// 70 characters that starts with a capital letter, holds no digit, does not end in a full stop
// and names no weight, point or score (in its own language).
std::string DescriptionProblem(const std::string& text, const std::string& lang);

}  // namespace vellaro
