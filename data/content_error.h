#pragma once
// A content file that is missing, unreadable or breaks its form; the message names file and item.
#include <stdexcept>

namespace vellaro {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vellaro
