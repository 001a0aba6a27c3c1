// Kept apart from the tests: the X headers define names (Window, None,
// Status) that would clash with the program's own.
#include "tests/platform/x_close_request.h"

#include <X11/Xlib.h>

namespace sonalin_test {

bool send_close_request(const std::string& display, unsigned long window) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  const bool sent = XSendEvent(d, window, False, NoEventMask, &e) != 0;
  XCloseDisplay(d);
  return sent;
}

}  // namespace sonalin_test
