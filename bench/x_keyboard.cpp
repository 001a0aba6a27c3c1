/*
 * Holds one X connection, kept only if the server has XTEST, and sends faked key events over it;
 * after a failed setup display_ stays null.
 */
#include "bench/x_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace sonalin_bench {

XKeyboard::XKeyboard(const std::string& display) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return;
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(d);
    return;
  }
  display_ = d;
}

XKeyboard::~XKeyboard() {
  if (display_) XCloseDisplay(static_cast<::Display*>(display_));
}

bool XKeyboard::key(const char* keysym_name, bool down) {
  auto* d = static_cast<::Display*>(display_);
  if (!d) return false;
  const KeySym sym = XStringToKeysym(keysym_name);
  // Code 0 covers both an unknown name and a keysym that no key carries.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) return false;
  XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
  // Xlib buffers requests, so without the flush the event could sit here while the caller waits
  // for it.
  XFlush(d);
  return true;
}

}  // namespace sonalin_bench
