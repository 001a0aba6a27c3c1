#pragma once

#include <string>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform::testing_support {

// Every message a window of the class "LoggingWindow" receives, in order.
struct Logged {
  Window window;
  uint32_t message;
  WParam wparam;
  LParam lparam;
};

inline std::vector<Logged>& message_log() {
  static std::vector<Logged> log;
  return log;
}

inline LResult logging_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  message_log().push_back(Logged{window, message, wparam, lparam});
  return default_window_procedure(window, message, wparam, lparam);
}

inline Window make_window(uint32_t style, Window parent = {}, Rect rect = {0, 0, 100, 100}) {
  register_class(WindowClass{u"LoggingWindow", 0, &logging_procedure});
  CreateWindowParams params;
  params.class_name = u"LoggingWindow";
  params.title = u"logged";
  params.style = style;
  params.parent = parent;
  params.x = rect.left;
  params.y = rect.top;
  params.width = rect.width();
  params.height = rect.height();
  return create_window(params);
}

// Messages of one number from the log, in order.
inline std::vector<Logged> logged(uint32_t message) {
  std::vector<Logged> out;
  for (const Logged& l : message_log())
    if (l.message == message) out.push_back(l);
  return out;
}

// Dispatches everything that is there now, as a loop does; answers how
// many.
inline int pump() {
  int count = 0;
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) {
    if (m.message == WM_QUIT) break;
    translate_message(m);
    dispatch_message(m);
    ++count;
  }
  return count;
}

}  // namespace platform::testing_support
