#pragma once
// Answers of a simulated service waiting for their frame.
#include <algorithm>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/notifications.h"

namespace vellaro::sim {

// Frames are the host's: Tick(F) runs before frame F, so an answer due in F is pushed then and
// reaches the app in frame F's notification phase. An answer asked for with delay d while the
// last tick was F is due in F + d; with delay 0 it is pushed at once (next notification phase).
class AnswerQueue {
 public:
  explicit AnswerQueue(Notifications& notes) : notes_(notes) {}

  // `effect` runs just before the notification is pushed (a banner becomes loaded, ...).
  void Schedule(int delay, nlohmann::json note, std::function<void()> effect = {}) {
    Entry e{now_ + delay, seq_++, std::move(note), std::move(effect)};
    if (delay <= 0) {
      Deliver(e);
      return;
    }
    pending_.push_back(std::move(e));
  }

  // Delivers every answer due by `frame`, earliest first, then in the order they were asked.
  void Tick(long frame) {
    now_ = frame;
    std::vector<Entry> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [&](const Entry& e) { return e.due > frame; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
      return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& e : due) Deliver(e);
  }

  long now() const { return now_; }
  bool empty() const { return pending_.empty(); }

 private:
  struct Entry {
    long due;
    long seq;
    nlohmann::json note;
    std::function<void()> effect;
  };
  void Deliver(Entry& e) {
    if (e.effect) e.effect();
    notes_.Push(std::move(e.note));
  }

  Notifications& notes_;
  std::vector<Entry> pending_;
  long now_ = 0;
  long seq_ = 0;
};

}  // namespace vellaro::sim
