// The device screen: composing a full 480 x 640 screen of three windows,
// composing and presenting it in the SDL desktop window (until the window
// shows it), and the time from an input event reaching SDL to its message
// being dispatched to the window. The SDL measurements need a desktop
// (DISPLAY, or Xvfb); without one they run on SDL's dummy driver, which
// shows nothing but takes the same path through the program.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/display/device_screen.h"
#include "platform/display/display_backend.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/window_paint.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace {

using namespace platform;

bool g_key_dispatched = false;

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_PAINT) {
    WindowPaint paint(window);
    fill_rect(paint.dc(), get_client_rect(window), static_cast<Colour>(get_window_user_data(window)));
    return 0;
  }
  if (message == WM_KEYDOWN) g_key_dispatched = true;
  return default_window_procedure(window, message, wparam, lparam);
}

void dispatch_all() {
  Message m;
  while (peek_message(m, {}, 0, 0, PeekMode::remove)) dispatch_message(m);
}

// Three windows, one of them the whole screen, painted once.
void three_windows() {
  if (!class_registered(u"BenchWindow")) register_class(WindowClass{u"BenchWindow", 0, &procedure});
  const Rect rects[] = {{0, 0, 480, 640}, {20, 80, 460, 400}, {60, 300, 420, 600}};
  Colour colour = rgb(200, 40, 40);
  Window last;
  for (const Rect& r : rects) {
    CreateWindowParams p;
    p.class_name = u"BenchWindow";
    p.style = WS_POPUP | WS_VISIBLE;
    p.x = r.left, p.y = r.top, p.width = r.width(), p.height = r.height();
    last = create_window(p);
    set_window_user_data(last, static_cast<LParam>(colour));
    colour = (colour << 8) | (colour >> 16);
  }
  set_foreground_window(last);
  set_focus(last);
  dispatch_all();
}

void end_display() {
  for (Window w : thread_windows(current_thread_id())) destroy_window(w);
  stop_display();
}

void BM_ComposeThreeWindows(benchmark::State& state) {
  start_display(DisplayKind::headless);
  three_windows();
  Bitmap screen;
  for (auto _ : state) {
    compose_screen(screen);
    benchmark::DoNotOptimize(screen.pixels().data());
  }
  end_display();
}
BENCHMARK(BM_ComposeThreeWindows);

bool start_sdl(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (start_display(DisplayKind::sdl) != DisplayKind::sdl) {
    state.SkipWithError("the SDL display did not start");
    return false;
  }
  state.SetLabel(SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
  three_windows();
  return true;
}

void BM_ComposeAndPresentInSdlWindow(benchmark::State& state) {
  if (!start_sdl(state)) return;
  DisplayBackend* backend = display_backend();
  Bitmap screen;
  for (auto _ : state) {
    const uint64_t before = backend->frames_shown();
    compose_screen(screen);
    backend->present(screen);
    while (backend->frames_shown() == before) std::this_thread::yield();
  }
  end_display();
}
BENCHMARK(BM_ComposeAndPresentInSdlWindow)->UseRealTime();

void BM_SdlKeyToDispatchedMessage(benchmark::State& state) {
  if (!start_sdl(state)) return;
  for (auto _ : state) {
    g_key_dispatched = false;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_DOWN;
    const auto start = std::chrono::steady_clock::now();
    SDL_PushEvent(&e);
    while (!g_key_dispatched) {
      Message m;
      if (get_message(m) != GetResult::message) break;
      dispatch_message(m);
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  }
  end_display();
}
BENCHMARK(BM_SdlKeyToDispatchedMessage)->UseManualTime();

}  // namespace
