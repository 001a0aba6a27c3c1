#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "platform/display/device_input.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/device.h"
#include "platform/shell/menu.h"
#include "platform/window/activation.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "tests/platform/window_test_support.h"

namespace platform::testing_support {

// What a "ScriptedWindow" does beyond logging its messages (message_log):
// it paints itself in its colour (its user word), runs a script when its
// timer 99 fires, and answers WM_INITMENUPOPUP through another.
struct Scripts {
  std::function<void()> on_timer;
  std::function<void(Menu, LParam)> on_init_menu;
};

inline Scripts& scripts() {
  static Scripts s;
  return s;
}

inline LResult scripted_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  message_log().push_back(Logged{window, message, wparam, lparam});
  switch (message) {
    case WM_PAINT: {
      WindowPaint paint(window);
      fill_rect(paint.dc(), get_client_rect(window), static_cast<Colour>(get_window_user_data(window)));
      return 0;
    }
    case WM_TIMER:
      if (wparam == 99) {
        kill_timer(window, 99);
        if (auto script = std::exchange(scripts().on_timer, nullptr)) script();
      }
      return 0;
    case WM_INITMENUPOPUP:
      if (scripts().on_init_menu) scripts().on_init_menu(Menu{static_cast<uint32_t>(wparam)}, lparam);
      return 0;
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

// A top-level window of a colour, made the foreground window with the focus.
inline Window make_form(Rect r, Colour colour = rgb(255, 255, 255), Window owner = {}) {
  register_class(WindowClass{u"ScriptedWindow", CS_DBLCLKS, &scripted_procedure});
  CreateWindowParams p;
  p.class_name = u"ScriptedWindow";
  p.title = u"Form";
  p.style = WS_POPUP | WS_VISIBLE;
  p.x = r.left;
  p.y = r.top;
  p.width = r.width();
  p.height = r.height();
  p.parent = owner;
  const Window w = create_window(p);
  set_window_user_data(w, static_cast<LParam>(colour));
  set_foreground_window(w);
  set_focus(w);
  return w;
}

// Runs the script from inside the next message loop (a pop-up menu's, a
// message box's) as the user would act there: the window's timer comes due
// at once.
inline void act_inside_next_loop(Window window, std::function<void()> script) {
  scripts().on_timer = std::move(script);
  set_timer(window, 99, 1);
  advance_tick_count(1);
}

inline Point centre_of(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

inline void tap(Point at) {
  input_pointer_down(at);
  input_pointer_up(at);
}

// The headless device screen of a Pocket PC, 480 x 640, on the test clock.
class DeviceScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    set_device(DeviceDescription{});
    drive_tick_count(1000);
    start_display(DisplayKind::headless);
    message_log().clear();
    scripts() = Scripts{};
  }
  void TearDown() override {
    for (Window w : thread_windows(current_thread_id())) destroy_window(w);
    pump();
    stop_display();
    release_tick_count();
    set_device(DeviceDescription{});
    scripts() = Scripts{};
  }
};

}  // namespace platform::testing_support
