#pragma once
// Everything the app may reach outside itself, gathered in one place.
#include "platform/access.h"
#include "platform/canvas.h"
#include "platform/notifications.h"
#include "platform/services.h"
#include "platform/trace_sink.h"

namespace vellaro {

struct Platform {
  Canvas& canvas;
  Images& images;
  Display& display;
  Audio& audio;
  Storage& storage;
  Phone& phone;
  Ads& ads;
  Review& review;
  Random& random;
  Log& log;
  Notifications& notifications;
  TraceSink& trace;
  Access& access = no_access();  // assistive technology's view of each frame
};

}  // namespace vellaro
