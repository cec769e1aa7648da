#include "platform/outside_json.h"

namespace vellaro {

namespace {

// The parser's own words without its "[json.exception.parse_error.101] " id.
std::string ParserReason(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const size_t close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  return what;
}

struct TooDeep {};

}  // namespace

nlohmann::json ParseOutsideJson(std::string_view text) {
  if (text.size() > kMaxJsonBytes)
    throw OutsideJsonError("JSON longer than " + std::to_string(kMaxJsonBytes) + " bytes, refused");
  // The parser takes a NUL byte for the end of the input, so junk after one would pass unseen.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    throw OutsideJsonError("NUL byte in the JSON at byte " + std::to_string(nul + 1));
  auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    using E = nlohmann::json::parse_event_t;
    if ((event == E::object_start || event == E::array_start) && depth >= kMaxJsonDepth)
      throw TooDeep{};
    return true;
  };
  try {
    return nlohmann::json::parse(text.begin(), text.end(), limit);
  } catch (const TooDeep&) {
    throw OutsideJsonError("JSON nested deeper than " + std::to_string(kMaxJsonDepth) +
                           " levels, refused");
  } catch (const nlohmann::json::parse_error& e) {
    throw OutsideJsonError(ParserReason(e.what()));
  } catch (const nlohmann::json::out_of_range& e) {
    // A number too large for a double ("1e999") is refused by the parser this way.
    throw OutsideJsonError(ParserReason(e.what()));
  }
}

std::string ShownJson(const nlohmann::json& v) {
  constexpr size_t kMax = 60;
  std::string s = v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (s.size() > kMax) s = s.substr(0, kMax) + "...";
  return s;
}

}  // namespace vellaro
