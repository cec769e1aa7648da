#pragma once
// Queue of service notifications; services push, the runtime drains it once a frame. Outside
// JSON reaches it only through ParseOutsideJson (platform/outside_json.h), so its depth is bounded.
#include <deque>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

namespace vellaro {

class Notifications {
 public:
  // Adds one notification, delivered in the next notification phase.
  void Push(nlohmann::json n) { queue_.push_back(std::move(n)); }
  // Takes every waiting notification, in arrival order.
  std::vector<nlohmann::json> Drain() {
    std::vector<nlohmann::json> out(std::make_move_iterator(queue_.begin()),
                                    std::make_move_iterator(queue_.end()));
    queue_.clear();
    return out;
  }
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<nlohmann::json> queue_;
};

}  // namespace vellaro
