#pragma once
// Sounds asked for while the browser holds sound back, each with the moment it was asked for.
// Once sound is free, each starts where it would be by then, so it stays with what it belongs to
// (the splash's sound within the splash); one that would be over by then is dropped, never
// played late.
#include <string>
#include <vector>

namespace vellaro::sdl {

class WaitingSounds {
 public:
  struct Sound {
    std::string name;
    int priority = 0;
    bool loop = false;
    double asked_ms = 0;   // when it was asked for
    double offset_ms = 0;  // on release: how far into it to start
  };

  void Ask(const std::string& name, int priority, bool loop, double now_ms) {
    waiting_.push_back({name, priority, loop, now_ms, 0});
  }
  bool empty() const { return waiting_.empty(); }

  // Empties the list at `now_ms`: the sounds to start, each with its offset, and (in *dropped)
  // those that would be over. `length_ms` gives a sound's length by name (0: unknown, dropped).
  template <typename LengthMs>
  std::vector<Sound> Release(double now_ms, LengthMs length_ms, std::vector<Sound>* dropped) {
    std::vector<Sound> start;
    for (Sound& s : waiting_) {
      const double length = length_ms(s.name);
      double offset = now_ms - s.asked_ms;
      if (offset < 0) offset = 0;
      if (s.loop && length > 0) offset -= length * static_cast<long long>(offset / length);
      s.offset_ms = offset;
      if (length > 0 && offset < length) {
        start.push_back(s);
      } else if (dropped) {
        dropped->push_back(s);
      }
    }
    waiting_.clear();
    return start;
  }

 private:
  std::vector<Sound> waiting_;
};

}  // namespace vellaro::sdl
