/*
 * Runs the bar as a topmost window that draws from one kept snapshot of the foreground window and
 * the time. refresh_top_bar, called by the timer, by WM_USER and from outside, takes a new
 * snapshot and repaints only when it differs. Painting and hit testing both read the kept one, so
 * the button reacts where it was drawn. A press on it captures the mouse, and letting go over it
 * posts IDOK to the window in the snapshot. All state lives in one static Bar.
 */
#include "platform/shell/top_bar.h"

#include <ctime>
#include <string>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/chrome_style.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_chrome.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

// A Pocket PC's bar is the taskbar; a Smartphone's is the tray, which the
// program finds by class and title to tell it the title changed.
constexpr char16_t kPocketClass[] = u"HHTaskBar";
constexpr char16_t kTrayName[] = u"tray";
constexpr uintptr_t kClockTimer = 1;

// What the bar shows; it repaints when this changes.
struct Shown {
  bool visible = false;
  Window front;
  std::u16string title;
  bool ok = false;
  std::u16string clock;
  // The defaulted comparison covers every field, so a field added here takes part in the decision
  // to repaint.
  friend bool operator==(const Shown&, const Shown&) = default;
};

struct Bar {
  Window window;
  Shown shown;
  // Set from a press on the button until the release or the loss of the capture, even while the
  // pointer is off it.
  bool ok_pressed = false;
};

Bar& bar() {
  static Bar b;
  return b;
}

// Without seconds in the text, ticks within one minute compare equal and cause no repaint by
// themselves.
std::u16string clock_text() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::snprintf(text, sizeof text, "%d:%02d", local.tm_hour, local.tm_min);
  return from_utf8(text);
}

Shown what_to_show() {
  Shown s;
  s.front = get_foreground_window();
  // With no foreground window the bar stays visible, with an empty title and no button.
  s.visible = !(s.front && hides_top_bar(s.front));
  s.title = s.front ? get_window_text(s.front) : std::u16string();
  s.ok = s.front && has_done_button(s.front);
  s.clock = clock_text();
  return s;
}

// In bar coordinates.
Rect ok_rect(const Rect& client) {
  // A client area 240 wide and 24 high has an inset of 3, and the button runs from 240 - 36 + 3 =
  // 207 to 237 across and from 3 to 21 down.
  const int32_t h = client.height();
  const int32_t inset = h / 8;
  return Rect{client.right - h * 3 / 2 + inset, client.top + inset, client.right - inset, client.bottom - inset};
}

void paint(Window window) {
  WindowPaint p(window);
  DeviceContext& dc = p.dc();
  const Rect client = get_client_rect(window);
  const Shown& s = bar().shown;
  fill_rect(dc, client, chrome::bar_colour);
  const int32_t margin = 4 * chrome::scale();
  // Moves left as the parts are laid out: first the button, then the clock, and the title gets
  // what remains.
  int32_t right = client.right - margin;
  if (s.ok) {
    const Rect ok = ok_rect(client);
    chrome::button(dc, ok, u"ok", bar().ok_pressed);
    right = ok.left - margin;
  }
  const int32_t clock_width = measure_text(chrome::font(), s.clock).width;
  chrome::text_in(dc, s.clock, Rect{right - clock_width, 0, right, client.bottom}, DT_RIGHT | DT_VCENTER,
                  chrome::bar_text);
  right -= clock_width + 2 * margin;
  // DT_NOPREFIX draws an "&" in the title as it stands instead of underlining the next letter.
  chrome::text_in(dc, s.title, Rect{margin, 0, right, client.bottom}, DT_LEFT | DT_VCENTER | DT_NOPREFIX,
                  chrome::bar_text, true);
}

void press_ok(Window window, Point at, bool down) {
  Bar& b = bar();
  const bool inside = b.shown.ok && ok_rect(get_client_rect(window)).contains(at);
  if (down) {
    if (!inside) return;
    b.ok_pressed = true;
    set_capture(window);
  } else {
    // A release after a press elsewhere on the bar does nothing.
    if (!b.ok_pressed) return;
    // Cleared before the capture is released, so that a WM_CAPTURECHANGED caused by that finds
    // nothing left to undo.
    b.ok_pressed = false;
    release_capture();
    if (inside && b.shown.front) post_message(b.shown.front, WM_COMMAND, IDOK, 0);
  }
  invalidate_rect(window, nullptr);
}

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_TIMER:
      refresh_top_bar();
      return 0;
    case WM_USER:  // wparam 4: the foreground window's title changed
      refresh_top_bar();
      return 0;
    case WM_LBUTTONDOWN:
    // The second of two quick taps can arrive as a double click and must press the button too.
    case WM_LBUTTONDBLCLK:
      press_ok(window, Point{low_word(lparam), high_word(lparam)}, true);
      return 0;
    case WM_LBUTTONUP:
      press_ok(window, Point{low_word(lparam), high_word(lparam)}, false);
      return 0;
    case WM_CAPTURECHANGED:
      if (bar().ok_pressed) {
        bar().ok_pressed = false;
        invalidate_rect(window, nullptr);
      }
      return 0;
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

}  // namespace

void create_top_bar() {
  const int32_t height = top_bar_height();
  if (height <= 0 || bar().window) return;
  const bool tray = device().platform_type == u"SmartPhone";
  const char16_t* name = tray ? kTrayName : kPocketClass;
  // destroy_top_bar leaves the class registered, so a bar made again finds it here.
  if (!class_registered(name)) register_class(WindowClass{name, 0, &procedure});
  CreateWindowParams params;
  params.class_name = name;
  params.title = tray ? kTrayName : u"";
  params.style = WS_POPUP;
  params.ex_style = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  params.x = 0;
  params.y = 0;
  params.width = device().screen_width;
  params.height = height;
  // The window is stored before the refresh, which returns at once without one. The empty snapshot
  // says "not visible", as the new window is, so the first refresh sees a change and shows it if
  // it should be seen.
  bar() = Bar{create_window(params), Shown{}, false};
  set_timer(bar().window, kClockTimer, 1000);
  refresh_top_bar();
}

void destroy_top_bar() {
  if (bar().window) destroy_window(bar().window);
  bar() = Bar{};
}

Window top_bar_window() { return bar().window; }

void refresh_top_bar() {
  Bar& b = bar();
  // The window belongs to the thread that made it; calls from other threads are ignored.
  if (!b.window || window_thread_id(b.window) != current_thread_id()) return;
  const Shown now = what_to_show();
  if (now == b.shown) return;
  const bool visibility_changed = now.visible != b.shown.visible;
  // Kept before the window is shown, since painting reads the kept snapshot.
  b.shown = now;
  if (visibility_changed) show_window(b.window, now.visible ? Show::show : Show::hide);
  invalidate_rect(b.window, nullptr);
}

Rect top_bar_ok_button() {
  const Bar& b = bar();
  if (!b.window || !b.shown.ok || !b.shown.visible) return {};
  // The bar lies at 0,0 of the screen, so its own coordinates are screen coordinates already.
  return offset_rect(ok_rect(get_client_rect(b.window)), Point{0, 0});
}

}  // namespace platform
