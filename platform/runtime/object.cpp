/*
 * Keeps an object's alarms as absolute marks on its own tick count, so arming adds the delay to
 * `ticks_` and asking for the time left subtracts it.
 */
#include "platform/runtime/object.h"

#include <cmath>

namespace vellaro {

void Object::set_alarm(int n, double k) {
  if (n < 0 || n >= static_cast<int>(alarm_due_.size())) return;
  if (!(k >= 1)) {  // also catches NaN
    alarm_due_[static_cast<size_t>(n)] = -1;
    return;
  }
  // At tick 10, k = 2.5 stores 13.
  alarm_due_[static_cast<size_t>(n)] = ticks_ + static_cast<long>(std::ceil(k));
}

long Object::alarm_left(int n) const {
  if (n < 0 || n >= static_cast<int>(alarm_due_.size())) return -1;
  long due = alarm_due_[static_cast<size_t>(n)];
  return due < 0 ? -1 : due - ticks_;
}

}  // namespace vellaro
