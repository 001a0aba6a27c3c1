// A program with three windows on the device screen, for the tests of the
// SDL display: it starts the display the way the recorder does, paints its
// windows in plain colours, writes what it composed to a PNG file and then
// reports on standard output, one line each, what its front window gets
// until it is told to quit.
//
//   screen_probe <composed.png> [--exit]
//
// Its loop takes keys as a Pocket PC form does: a key-down is translated,
// dispatched, and its character taken from the queue right after it
// ("keydown <key>[ shift][ char <character>]", shift when Shift was held
// with the key). A character that reaches the window any other way is
// reported on its own ("char <character>"), as is every key-up, pointer
// message and close request. Some keys are commands:
//
//   B  a Yes/No message box owned by the front window, "box at <x> <y>" with
//      the centre of its No button once it is up, "box <answer>" when it is
//      answered
//   M  a pop-up menu of two entries, "menu <id chosen>" when it closes
//   W  keeps the program busy for 300 ms, so that the input after it comes
//      in one batch
//   F  a fatal error, which ends the program once its box is answered
//   Q  quits
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "base/fatal_error.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/menu.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

using namespace platform;

namespace {

constexpr uintptr_t kBoxShownTimer = 1;

Colour colour_of_window(Window w) { return static_cast<Colour>(get_window_user_data(w)); }

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  switch (message) {
    case WM_PAINT: {
      WindowPaint paint(window);
      fill_rect(paint.dc(), get_client_rect(window), colour_of_window(window));
      return 0;
    }
    case WM_KEYUP:
    case WM_CHAR:
      say((message == WM_KEYUP ? "keyup " : "char ") + std::to_string(wparam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      say(std::string(message == WM_LBUTTONDOWN ? "down " : message == WM_LBUTTONUP ? "up " : "double ") +
          std::to_string(low_word(lparam)) + " " + std::to_string(high_word(lparam)));
      break;
    case WM_TIMER:
      if (wparam == kBoxShownTimer) {
        kill_timer(window, kBoxShownTimer);
        const Rect no = message_box_button_rect(open_message_box(), IDNO);
        say("box at " + std::to_string((no.left + no.right) / 2) + " " + std::to_string((no.top + no.bottom) / 2));
      }
      return 0;
    case WM_CLOSE:
      say("close");
      return 0;
    default:
      break;
  }
  return default_window_procedure(window, message, wparam, lparam);
}

Window make(Rect r, Colour colour) {
  CreateWindowParams p;
  p.class_name = u"ProbeWindow";
  p.title = u"Probe";
  p.style = WS_POPUP | WS_VISIBLE;
  p.x = r.left;
  p.y = r.top;
  p.width = r.width();
  p.height = r.height();
  const Window w = create_window(p);
  set_window_user_data(w, static_cast<LParam>(colour));
  return w;
}

void run_command(Window front, uint32_t key) {
  switch (key) {
    case 'B': {
      set_timer(front, kBoxShownTimer, 1);
      const int answer = message_box(u"Delete the note?", u"Probe", front, MB_YESNO | MB_ICONQUESTION);
      say("box " + std::to_string(answer));
      break;
    }
    case 'M': {
      const Menu menu = create_popup_menu();
      append_menu(menu, MF_STRING, 1, u"One");
      append_menu(menu, MF_STRING, 2, u"Two");
      const int32_t chosen = track_popup_menu_ex(menu, TPM_RETURNCMD, 100, 400, front);
      destroy_menu(menu);
      say("menu " + std::to_string(chosen));
      break;
    }
    case 'W':
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      break;
    case 'F':
      os::fatal_error(u"Probe", u"broken skin");
      break;
    case 'Q':
      post_quit_message(0);
      break;
    default:
      break;
  }
}

// What a Pocket PC form does with a key-down it took: the character that
// follows it belongs to it.
void key_pressed(Window front, const Message& key) {
  std::string line = "keydown " + std::to_string(key.wparam);
  if (get_key_state(16) < 0) line += " shift";
  Message character;
  if (peek_message(character, key.window, WM_CHAR, WM_CHAR, PeekMode::remove))
    line += " char " + std::to_string(character.wparam);
  say(line);
  run_command(front, static_cast<uint32_t>(key.wparam));
}

}  // namespace

int main(int argc, char** argv) {
  const DisplayKind kind = start_display();
  register_class(WindowClass{u"ProbeWindow", CS_DBLCLKS, &procedure});
  const Rect area = work_area();
  make(Rect{0, area.top, 200, area.top + 200}, rgb(200, 30, 30));
  make(Rect{150, area.top + 150, 400, area.top + 400}, rgb(30, 200, 30));
  const Window front = make(Rect{0, area.top + 300, area.right, area.bottom}, rgb(30, 30, 200));

  // Everything painted and presented before the picture is taken.
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) dispatch_message(m);
  if (argc > 1) write_png(compose_screen(), argv[1]);
  std::printf("ready %s %d %d\n", kind == DisplayKind::sdl ? "sdl" : "headless", area.top + 300, area.right);
  std::fflush(stdout);
  if (argc > 2 && std::string(argv[2]) == "--exit") return 0;

  while (get_message(m) == GetResult::message) {
    translate_message(m);
    dispatch_message(m);
    if (m.message == WM_KEYDOWN && m.window == front) key_pressed(front, m);
  }
  stop_display();
  return 0;
}
