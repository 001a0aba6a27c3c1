// A program with three windows on the device screen, for the tests of the
// SDL display: it starts the display the way the recorder does, paints its
// windows in plain colours, writes what it composed to a PNG file and then
// reports every message its front window gets on standard output, one line
// each, until that window is closed.
//
//   screen_probe <composed.png>
#include <cstdio>
#include <string>

#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/shell_chrome.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

using namespace platform;

namespace {

Colour colour_of_window(Window w) { return static_cast<Colour>(get_window_user_data(w)); }

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  switch (message) {
    case WM_PAINT: {
      WindowPaint paint(window);
      fill_rect(paint.dc(), get_client_rect(window), colour_of_window(window));
      return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      std::printf("%s %u\n", message == WM_KEYDOWN ? "keydown" : message == WM_KEYUP ? "keyup" : "char",
                  static_cast<unsigned>(wparam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      std::printf("%s %d %d\n", message == WM_LBUTTONDOWN ? "down" : message == WM_LBUTTONUP ? "up" : "double",
                  low_word(lparam), high_word(lparam));
      break;
    case WM_CLOSE:
      std::printf("close\n");
      std::fflush(stdout);
      post_quit_message(0);
      return 0;
    default:
      break;
  }
  std::fflush(stdout);
  return default_window_procedure(window, message, wparam, lparam);
}

Window make(Rect r, Colour colour, uint32_t style) {
  CreateWindowParams p;
  p.class_name = u"ProbeWindow";
  p.title = u"Probe";
  p.style = style | WS_POPUP | WS_VISIBLE;
  p.x = r.left;
  p.y = r.top;
  p.width = r.width();
  p.height = r.height();
  const Window w = create_window(p);
  set_window_user_data(w, static_cast<LParam>(colour));
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  const DisplayKind kind = start_display();
  register_class(WindowClass{u"ProbeWindow", CS_DBLCLKS, &procedure});
  const Rect area = work_area();
  make(Rect{0, area.top, 200, area.top + 200}, rgb(200, 30, 30), 0);
  make(Rect{150, area.top + 150, 400, area.top + 400}, rgb(30, 200, 30), 0);
  const Window front = make(Rect{0, area.top + 300, area.right, area.bottom}, rgb(30, 30, 200), 0);
  set_foreground_window(front);
  set_focus(front);

  // Everything painted and presented before the picture is taken.
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) dispatch_message(m);
  if (argc > 1) write_png(compose_screen(), argv[1]);
  std::printf("ready %s %d %d\n", kind == DisplayKind::sdl ? "sdl" : "headless", area.top + 300, area.right);
  std::fflush(stdout);
  if (argc > 2 && std::string(argv[2]) == "--exit") return 0;

  while (get_message(m) == GetResult::message) dispatch_message(m);
  stop_display();
  return 0;
}
