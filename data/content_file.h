#pragma once
// Reading a content file (TOML) and naming places in it: "PATH:LINE" wherever a line is known.
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

namespace vellaro {

// Reads and parses `path`; throws ContentError "PATH: problem" when it cannot be read (missing,
// a folder, too large) and "PATH:LINE: problem" for a TOML syntax error.
toml::table ReadContentFile(const std::string& path);

// Refuses any top-level key of a content file other than the tables test1 to test4.
void OnlyTestTables(const toml::table& doc, const std::string& path);
// The table [testN] of a content file; missing or not a table is a ContentError naming the place.
const toml::table& TestTable(const toml::table& doc, const std::string& path, int test);

// "PATH:LINE" of `node`, or "PATH" when the node has no known place (0 lines, or none).
std::string PlaceOf(const std::string& path, const toml::node* node);

// A key of the file as a message shows it: as written, but with control characters (a quoted
// key may hold a line break) as \n, \t or \xNN, so that the message stays one line.
std::string ShownKey(std::string_view key);

// The first character of `text` that the content files may not hold, as "character 'X' is not
// allowed" (or "character (invalid UTF-8) is not allowed"); empty when every one is allowed.
// Allowed are line breaks, printable ASCII but "#" (a line break in the outlined and body text
// styles) and the letters beyond ASCII that the fonts are chosen to draw.
std::string CharacterProblem(const std::string& text);

// The longest text of a table of texts by language, in characters: more than twice the longest
// the app has (83). A longer one is a mistake that no screen or page line could show.
inline constexpr std::size_t kMaxTableTextChars = 200;

// What is wrong with a text of a table of texts by language (the interface texts, the page's
// texts), as the end of a message (": character 'X' is not allowed", ": 250 characters, more than
// …"); empty for a good text.
std::string TableTextProblem(const std::string& text);

// The six texts (es, tr, fr, it, pt, en) of the entry `node` of a table of texts by language
// (the interface texts, the page's texts); `shown` is the entry's key as messages show it.
// Throws ContentError naming the place for an entry that is no table, a key that is no language,
// a missing or non-text language, and whatever `problem` finds in a text: it returns "" for a
// good text, else the end of the message (": character … is not allowed", " is empty").
std::array<std::string, 6> ReadLanguageEntry(const std::string& path, const std::string& shown, const toml::node& node,
                                             const std::function<std::string(const std::string&)>& problem);

// The kind of a TOML value as a message says it: "a text", "a whole number", "a table", ...
std::string KindOf(const toml::node& node);

}  // namespace vellaro
