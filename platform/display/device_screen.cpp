/*
 * Starts and stops the display, with an SDL window or headless, and paints the top-level windows
 * into one bitmap. The thread that calls start_display() becomes the display's thread and gets a
 * queue hook made of two functions: one takes queued input, the other presents a frame when the
 * screen's generation has moved on. The headless display is started in both modes, since input is
 * routed through it; the SDL backend adds somewhere to show the frames and the cursor.
 */
#include "platform/display/device_screen.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/display/device_input.h"
#include "platform/display/display_backend.h"
#include "platform/display/screen_overlay.h"
#include "platform/display/sdl_display.h"
#include "platform/power/display_power.h"
#include "platform/shell/cursor.h"
#include "platform/shell/device.h"
#include "platform/shell/shell_chrome.h"
#include "platform/shell/top_bar.h"
#include "platform/window/headless_display.h"
#include "platform/window/message_queue.h"
#include "platform/window/surface.h"
#include "platform/window/window.h"

namespace platform {
namespace {

constexpr Pixel kDesktop = 0x00202020;

// The thread id and backend_in_use are atomic because other threads may read them, as
// queue_input() does with the id. The remaining fields have no lock and belong to the display's
// thread. backend owns the object; backend_in_use is the pointer to it that display_backend()
// hands out.
struct Screen {
  std::atomic<ThreadId> thread{0};
  std::unique_ptr<DisplayBackend> backend;
  std::atomic<DisplayBackend*> backend_in_use{nullptr};
  uint64_t presented_generation = ~uint64_t{0};
  Bitmap frame;
  std::optional<Point> ring;
  int32_t ring_radius = 0;
};

Screen& screen() {
  static Screen* s = new Screen;
  return *s;
}

void present_if_changed() {
  // Runs before the generation is read, so that a change it makes to the screen can go out in this
  // same pass. It also runs when there is no backend to present to.
  refresh_top_bar();
  Screen& s = screen();
  DisplayBackend* backend = s.backend.get();
  if (!backend) return;
  const uint64_t generation = screen_generation();
  if (generation == s.presented_generation) return;
  // Noted before composing, so a change that arrives during composition still differs from this
  // number and brings another frame.
  s.presented_generation = generation;
  compose_screen(s.frame);
  backend->present(s.frame);
}

bool desktop_reachable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Unset and empty mean the same: SDL when a desktop is reachable, headless otherwise. An unknown
// value gives headless even on a desktop.
DisplayKind wanted_from_environment() {
  const char* value = std::getenv("SONALIN_DISPLAY");
  const std::string wanted = value ? value : "";
  if (wanted == "headless") return DisplayKind::headless;
  if (wanted == "sdl") return DisplayKind::sdl;
  if (!wanted.empty()) std::fprintf(stderr, "SONALIN_DISPLAY=%s is not known; using the headless display\n", value);
  return wanted.empty() && desktop_reachable() ? DisplayKind::sdl : DisplayKind::headless;
}

// Copies a surface onto the screen at its window's place, colours only.
void blit(Bitmap& screen, const Bitmap& surface, const Rect& at) {
  const Rect r = intersect_rects(at, Rect{0, 0, screen.width(), screen.height()});
  if (r.empty()) return;
  // The source is shifted by whatever the screen edge cuts off. A window 100 wide at left -10
  // shows columns 0 to 89, read from surface column 10 on. A surface smaller than its window is
  // copied only as far as it reaches, and a width of zero or less must stop before memcpy, where
  // it would turn into a huge size.
  const int32_t w = std::min(r.width(), surface.width() - (r.left - at.left));
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const int32_t sy = y - at.top;
    if (sy >= surface.height() || w <= 0) break;
    std::memcpy(screen.row(y) + r.left, surface.row(sy) + (r.left - at.left), static_cast<size_t>(w) * sizeof(Pixel));
  }
}

}  // namespace

DisplayKind start_display() { return start_display(wanted_from_environment()); }

// Returns the kind that really started, which is headless when the SDL window fails. A display
// already running is stopped first.
DisplayKind start_display(DisplayKind wanted) {
  if (display_started()) stop_display();
  Screen& s = screen();
  DeviceDescription d = device();
  if (wanted == DisplayKind::sdl) {
    SdlDisplayStart started = start_sdl_display(d.screen_width, d.screen_height);
    if (started.backend) {
      if (started.screen_width != d.screen_width || started.screen_height != d.screen_height)
        set_screen_size(started.screen_width, started.screen_height);
      s.backend = std::move(started.backend);
    } else {
      std::fprintf(stderr, "No desktop window (%s); running with the headless display\n", started.error.c_str());
      wanted = DisplayKind::headless;
    }
  }
  // Read again because set_screen_size() may just have changed the device; the headless display
  // must start with the size the window really got.
  d = device();
  reset_input_state();
  headless::start(d.screen_width, d.screen_height, work_area());
  if (wanted == DisplayKind::sdl) set_display_kind(DisplayKind::sdl);
  s.thread = current_thread_id();
  s.backend_in_use = s.backend.get();
  // No generation is expected to equal this value, so the first pass presents a frame even if
  // nothing has changed since the last display.
  s.presented_generation = ~uint64_t{0};
  set_display_power(true);
  set_queue_hook(s.thread, QueueHook{&take_queued_input, &present_if_changed});
  create_top_bar();
  if (s.backend) s.backend->set_cursor(get_cursor().id);
  return wanted;
}

void stop_display() {
  Screen& s = screen();
  if (!s.thread) return;
  destroy_top_bar();
  set_queue_hook(s.thread, {});
  // Withdrawn before the backend is destroyed, so that display_backend() gives null from here on
  // instead of a dangling pointer.
  s.backend_in_use = nullptr;
  s.backend.reset();
  s.thread = 0;
  s.ring.reset();
  headless::stop();
}

bool display_started() { return screen().thread != 0; }

ThreadId display_thread() { return screen().thread; }

DisplayBackend* display_backend() { return screen().backend_in_use.load(); }

// Reuses the caller's bitmap when its size already fits the device. With the screen powered off
// the result is all zero pixels, without windows, ring or wait mark.
void compose_screen(Bitmap& out) {
  const DeviceDescription d = device();
  if (out.width() != d.screen_width || out.height() != d.screen_height) out = Bitmap(d.screen_width, d.screen_height);
  if (!display_powered()) {
    std::fill(out.pixels().begin(), out.pixels().end(), Pixel{0});
    return;
  }
  std::fill(out.pixels().begin(), out.pixels().end(), kDesktop);
  const std::vector<Window> order = headless::top_level_order();
  // Painted from the back of the list to the front, so the first window in the order ends up on
  // top. Windows without a surface are passed over.
  for (auto w = order.rbegin(); w != order.rend(); ++w)
    if (std::shared_ptr<Bitmap> surface = window_surface(*w)) blit(out, *surface, get_window_rect(*w));
  Screen& s = screen();
  // Drawn after the windows so that it lies over them. The value after the radius is an eighth of
  // it but at least 2: radius 40 gives 5, radius 10 gives 2.
  if (s.ring) draw_ring(out, *s.ring, s.ring_radius, std::max(2, s.ring_radius / 8), 0x000050C8);
  if (get_cursor().id == IDC_WAIT) draw_wait_mark(out);
}

Bitmap compose_screen() {
  Bitmap b;
  compose_screen(b);
  return b;
}

void show_gesture_ring(std::optional<Point> centre, int32_t radius) {
  Screen& s = screen();
  // An unchanged ring does not mark the screen as changed. While no ring is shown, a different
  // radius alone makes no difference.
  if (s.ring == centre && (!centre || s.ring_radius == radius)) return;
  s.ring = centre;
  s.ring_radius = radius;
  screen_changed();
}

}  // namespace platform
