/*
 * Turns script text into events sorted by frame, or throws ScriptError at the first line it cannot
 * accept. ParseScript reads the file and hands its text to ParseScriptText, which splits it into
 * lines, skips blank and # lines and gives each remaining one to ParseLine with a LineParser that
 * knows its position. Words are views into the text, eaten from the front of `rest` one by one,
 * and are copied only when an event or a message keeps them.
 */
#include "cli/script.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "cli/numbers.h"
#include "platform/input_file.h"
#include "platform/outside_json.h"

namespace vellaro::cli {

namespace {

using Cmd = ScriptEvent::Cmd;

constexpr std::string_view kBlanks = " \t\r\f\v";

bool IsBlank(char c) { return kBlanks.find(c) != std::string_view::npos; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Takes the next blank-separated word off the front of `rest`; empty when there is none.
std::string_view NextWord(std::string_view& rest) {
  // Trimming before and after the word means `rest` is empty exactly when nothing but blanks is
  // left, which Object and the shot case rely on. From "95 shot my pic.png" the first call returns
  // "95" and leaves "shot my pic.png".
  rest = Trim(rest);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  rest = Trim(rest);
  return word;
}

// A word as it appears in a message: quoted, and cut short if it is long.
std::string Quote(std::string_view word) {
  constexpr size_t kMax = 40;
  std::string out = "\"";
  if (word.size() > kMax) {
    out.append(word.substr(0, kMax));
    out += "...";
  } else {
    out.append(word);
  }
  out += '"';
  return out;
}

// Messages are one line whatever the input held.
std::string OneLine(std::string s) {
  std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return s;
}

// Checks the parts of one script line and reports each problem with the file and line in front. It
// keeps a reference to the file name, so the name must outlive the parser.
class LineParser {
 public:
  LineParser(const std::string& file, int line) : file_(file), line_(line) {}

  [[noreturn]] void Fail(const std::string& problem) const {
    // OneLine runs over the whole message, since the file name could hold a line break too.
    throw ScriptError(OneLine(file_ + ":" + std::to_string(line_) + ": " + problem));
  }

  long Frame(std::string_view word) const {
    if (auto v = WholeNumber(word, 1, kMaxFrame)) return static_cast<long>(*v);
    Fail("frame must be a whole number from 1 to " + std::to_string(kMaxFrame) + ", got " +
         Quote(word));
  }

  double Number(std::string_view command, std::string_view what, std::string_view word) const {
    if (auto v = DecimalNumber(word, kMaxCoordinate)) return *v;
    Fail(std::string(command) + ": bad number " + Quote(word) + " for " + std::string(what) +
         " (a decimal number from -" + std::to_string(static_cast<long>(kMaxCoordinate)) + " to " +
         std::to_string(static_cast<long>(kMaxCoordinate)) + ")");
  }

  // The next word, which must be there.
  std::string_view Need(std::string_view command, std::string_view what,
                        std::string_view& rest) const {
    // NextWord skips blanks, so an empty word can only mean the line has ended.
    std::string_view word = NextWord(rest);
    if (word.empty()) Fail(std::string(command) + ": missing argument " + std::string(what));
    return word;
  }

  // `rest` is a copy here, so looking for an extra word takes nothing from the caller's view.
  void NoMore(std::string_view command, std::string_view rest) const {
    std::string_view extra = NextWord(rest);
    if (!extra.empty()) Fail(std::string(command) + ": extra argument " + Quote(extra));
  }

  // Takes all that is left of the line as JSON, blanks included, so no NoMore check follows it.
  nlohmann::json Object(std::string_view command, std::string_view rest) const {
    if (rest.empty()) Fail(std::string(command) + ": missing argument JSON");
    nlohmann::json j;
    try {
      j = ParseOutsideJson(rest);
    } catch (const OutsideJsonError& e) {
      Fail(std::string(command) + ": bad JSON (" + OnLine(e.what()) + ")");
    }
    // A value that parses but is no object, such as [1], is refused here with "got array".
    if (!j.is_object()) {
      Fail(std::string(command) + ": JSON must be an object, got " + j.type_name());
    }
    return j;
  }

 private:
  // The JSON always sits on a single line.
  static std::string OnLine(std::string what) {
    const std::string line1 = " at line 1, column ";
    size_t at = what.find(line1);
    if (at != std::string::npos) what.replace(at, line1.size(), " at column ");
    return what;
  }

  const std::string& file_;
  int line_;
};

// Used both ways: CommandNamed looks up the word, CommandName the value. A new Cmd needs an entry
// here, or scripts cannot use it and its name comes out as "?".
constexpr std::pair<std::string_view, Cmd> kCommands[] = {
    {"tap", Cmd::tap},       {"down", Cmd::down},   {"up", Cmd::up},
    {"back", Cmd::back},     {"notify", Cmd::notify}, {"ads", Cmd::ads},
    {"ui", Cmd::ui},         {"shot", Cmd::shot},   {"drawlist", Cmd::drawlist},
    {"state", Cmd::state},   {"a11y", Cmd::a11y},   {"key", Cmd::key},
};

std::optional<Cmd> CommandNamed(std::string_view word) {
  for (const auto& [name, cmd] : kCommands)
    if (name == word) return cmd;
  return std::nullopt;
}

ScriptEvent ParseLine(const LineParser& p, int number, std::string_view rest) {
  ScriptEvent ev;
  ev.line = number;
  // The line is trimmed and not empty, so there is always a first word to check as the frame.
  ev.frame = p.Frame(NextWord(rest));
  const std::string_view command = NextWord(rest);
  if (command.empty()) p.Fail("missing command after the frame");
  const auto cmd = CommandNamed(command);
  if (!cmd) p.Fail("unknown command " + Quote(command));
  ev.cmd = *cmd;

  switch (ev.cmd) {
    case Cmd::tap:
    case Cmd::down:
    case Cmd::up:
      // Need moves `rest` forward, so X and Y stay in separate statements: as arguments of one
      // call their order of reading would not be fixed.
      ev.x = p.Number(command, "X", p.Need(command, "X", rest));
      ev.y = p.Number(command, "Y", p.Need(command, "Y", rest));
      p.NoMore(command, rest);
      break;
    case Cmd::back:
    case Cmd::state:
    case Cmd::a11y:
      p.NoMore(command, rest);
      break;
    case Cmd::key: {
      // Names match exactly, case included; enter and space give the same key.
      static constexpr std::pair<std::string_view, PlayKey> kKeys[] = {
          {"tab", PlayKey::next},      {"shift+tab", PlayKey::previous}, {"enter", PlayKey::activate},
          {"space", PlayKey::activate}, {"1", PlayKey::choose1},        {"2", PlayKey::choose2},
          {"3", PlayKey::choose3},     {"4", PlayKey::choose4}};
      const std::string_view name = p.Need(command, "NAME", rest);
      const auto* found = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return k.first == name; });
      if (found == std::end(kKeys))
        p.Fail("key: unknown name " + Quote(name) + " (expected tab, shift+tab, enter, space, 1, 2, 3 or 4)");
      p.NoMore(command, rest);
      ev.key = found->second;
      break;
    }
    case Cmd::notify:
    case Cmd::ads:
      ev.json = p.Object(command, rest);
      break;
    case Cmd::ui: {
      const std::string_view name = p.Need(command, "NAME", rest);
      if (name != "consent" && name != "decline" && name != "close") {
        p.Fail("ui: unknown name " + Quote(name) + " (expected consent, decline or close)");
      }
      p.NoMore(command, rest);
      ev.text = std::string(name);
      break;
    }
    case Cmd::shot:
    case Cmd::drawlist:
      if (rest.empty()) p.Fail(std::string(command) + ": missing argument PATH");
      // The path is the whole remainder, so it may contain blanks: "95 shot my pic.png" writes to
      // "my pic.png". That is why extra words are not refused here.
      ev.text = std::string(rest);
      break;
  }
  return ev;
}

}  // namespace

std::string CommandName(ScriptEvent::Cmd cmd) {
  for (const auto& [name, c] : kCommands)
    if (c == cmd) return std::string(name);
  return "?";
}

bool IsOutput(const ScriptEvent& e) { return e.cmd == Cmd::shot || e.cmd == Cmd::drawlist; }

std::vector<ScriptEvent> ParseScriptText(const std::string& text, const std::string& name) {
  std::string_view all = text;
  // Left in place, these bytes would become part of the first word and spoil its frame number.
  if (all.substr(0, 3) == "\xEF\xBB\xBF") all.remove_prefix(3);  // byte-order mark

  std::vector<ScriptEvent> events;
  int number = 0;
  while (!all.empty()) {
    // A line ends at LF, CRLF or a lone CR alike.
    const size_t eol = all.find_first_of("\r\n");
    std::string_view line = all.substr(0, eol);
    // For "a\r\nb" eol is 1 and next is 2, then 3 once the LF is passed over, so CRLF counts as
    // one line. Without an end of line the rest of the text is the last line.
    size_t next = eol == std::string_view::npos ? all.size() : eol + 1;
    if (eol != std::string_view::npos && all[eol] == '\r' && next < all.size() && all[next] == '\n')
      ++next;
    all.remove_prefix(next);
    // Counted before the skip below, so blank and comment lines keep the numbers in messages in
    // step with the file.
    ++number;

    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const LineParser parser(name, number);
    // Checked after the skip, so a NUL inside a comment line is let through.
    if (line.find('\0') != std::string_view::npos) parser.Fail("NUL byte in the line");
    events.push_back(ParseLine(parser, number, line));
  }
  // A plain sort could swap a down and an up written for the same frame. RunScript::last_frame
  // also needs the highest frame at the back.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return events;
}

std::vector<ScriptEvent> ParseScript(const std::string& path) {
  try {
    // A ScriptError from a bad line passes through as it is; only a failure to read the file is
    // converted below, without a line number.
    return ParseScriptText(ReadInputFile(path), path);
  } catch (const InputFileError& e) {
    throw ScriptError(OneLine(e.what()));
  }
}

}  // namespace vellaro::cli
