/*
 * Keeps what each window has asked of the shell and works out the top bar and work area from the
 * device. Setters go through change_window, which edits a shared map under its lock and then
 * refreshes the top bar; getters take a copy through state_of. Back either goes to the display
 * backend or reaches the focused window as a backspace.
 */
#include "platform/shell/shell_chrome.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/display/display_backend.h"
#include "platform/shell/device.h"
#include "platform/shell/top_bar.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace platform {
namespace {

struct WindowShellState {
  bool hides_top_bar = false;
  bool done_button = false;
  SipState sip = SIP_DOWN;
};

struct ShellState {
  std::mutex lock;
  std::unordered_map<Window, WindowShellState> windows;
};

ShellState& shell() {
  // Not freed, so it can still be used while static objects are destroyed at exit.
  static ShellState* s = new ShellState;
  return *s;
}

// The state of a window, forgetting windows that are gone on the way.
template <typename Change>
bool change_window(Window window, Change change) {
  if (!is_window(window)) return false;
  {
    ShellState& s = shell();
    std::lock_guard<std::mutex> lock(s.lock);
    // Nothing else removes entries, so without this the map would keep growing with windows that
    // no longer exist.
    std::erase_if(s.windows, [](const auto& entry) { return !is_window(entry.first); });
    change(s.windows[window]);
  }
  // Runs after the lock is released. The mutex is not recursive, so a refresh that asked for a
  // window's state under it would block for good.
  refresh_top_bar();
  return true;
}

WindowShellState state_of(Window window) {
  ShellState& s = shell();
  std::lock_guard<std::mutex> lock(s.lock);
  auto it = s.windows.find(window);
  // A window that has set nothing gets the defaults, and asking adds no entry to the map.
  return it == s.windows.end() ? WindowShellState{} : it->second;
}

std::atomic<int> g_back_count{0};

}  // namespace

std::u16string platform_type() { return device().platform_type; }

int32_t top_bar_height() {
  const DeviceDescription d = device();
  if (d.platform_type == u"SmartPhone") {
    switch (d.screen_width) {
      case 176: return 20;
      case 240: return 27;
      case 352: return 40;
      case 480: return 54;
      default: return 0;
    }
  }
  return d.screen_width < 480 ? 26 : 52;
}

Rect work_area() {
  const DeviceDescription d = device();
  // A Pocket PC with a screen of 240 by 320 gets the area from y = 26 down to 320.
  return Rect{0, top_bar_height(), d.screen_width, d.screen_height};
}

bool set_full_screen(Window window, uint32_t flags) {
  return change_window(window, [&](WindowShellState& w) {
    if (flags & SHFS_HIDETASKBAR) w.hides_top_bar = true;
    // Tested last, so showing wins when both flags are given; with neither the setting stays as it
    // was.
    if (flags & SHFS_SHOWTASKBAR) w.hides_top_bar = false;
  });
}

bool hides_top_bar(Window window) { return state_of(window).hides_top_bar; }

bool show_done_button(Window window, uint32_t state) {
  if (state != SHDB_SHOW && state != SHDB_HIDE) return false;
  return change_window(window, [&](WindowShellState& w) { w.done_button = state == SHDB_SHOW; });
}

bool has_done_button(Window window) { return state_of(window).done_button; }

SipInfo sip_info() { return SipInfo{0, work_area()}; }

bool sip_preference(Window window, SipState state) {
  // SIP_UNCHANGED is the highest value accepted; it succeeds for an existing window and leaves its
  // wish alone.
  if (state > SIP_UNCHANGED) return false;
  return change_window(window, [&](WindowShellState& w) {
    if (state != SIP_UNCHANGED) w.sip = state;
  });
}

SipState sip_wish(Window window) { return state_of(window).sip; }

void navigate_back() {
  // Counted even when there is no display backend to step back.
  ++g_back_count;
  if (DisplayBackend* backend = display_backend()) backend->step_back();
}

int navigate_back_count() { return g_back_count.load(); }

bool send_back_to_focus_window(uint32_t message, WParam, LParam lparam) {
  const Window focus = get_focus();
  if (message != WM_HOTKEY || !focus) return false;
  if (low_word(lparam) & 0x1000) {  // the key went up
    send_message(focus, WM_KEYUP, VK_BACK, static_cast<LParam>(0xC0000001u));
  } else {
    send_message(focus, WM_KEYDOWN, VK_BACK, 1);
    // Sent straight to the window, the key passes no message loop that would translate it, so the
    // character has to be sent as well.
    send_message(focus, WM_CHAR, 0x08, 1);
  }
  return true;
}

}  // namespace platform
