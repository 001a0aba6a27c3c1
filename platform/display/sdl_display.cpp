#include "platform/display/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/display/device_input.h"
#include "platform/power/display_power.h"
#include "platform/shell/cursor.h"
#include "platform/text/utf.h"
#include "platform/window/message_numbers.h"

namespace platform {
namespace {

// Keys whose virtual key makes a character of its own, as the handheld's
// keyboard driver gives one.
char16_t control_character(uint32_t key) {
  switch (key) {
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return u'\t';
    default: return 0;
  }
}

SDL_SystemCursor sdl_cursor(uint32_t id) {
  switch (id) {
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // the arrow, and help
  }
}

class SdlBackend final : public DisplayBackend {
 public:
  ~SdlBackend() override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      quit_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
  }

  // Starts the thread and waits until it has its window, or failed.
  SdlDisplayStart start(int width, int height) {
    std::promise<SdlDisplayStart> started;
    std::future<SdlDisplayStart> result = started.get_future();
    thread_ = std::thread([this, width, height, &started] { run(width, height, started); });
    SdlDisplayStart s = result.get();
    if (!s.error.empty()) thread_.join();
    return s;
  }

  void present(const Bitmap& screen) override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (frame_.size() != screen.size()) frame_ = Bitmap(screen.width(), screen.height());
      std::copy(screen.pixels().begin(), screen.pixels().end(), frame_.pixels().begin());
      frame_pending_ = true;
    }
    wake();
  }

  void set_cursor(uint32_t cursor_id) override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      cursor_ = cursor_id;
    }
    wake();
  }

  void set_clipboard_text(const std::u16string& text) override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      clipboard_out_ = to_utf8(text);
    }
    wake();
  }

  std::optional<std::u16string> clipboard_text() override {
    auto request = std::make_shared<std::promise<std::optional<std::u16string>>>();
    std::future<std::optional<std::u16string>> answer = request->get_future();
    {
      std::lock_guard<std::mutex> lock(lock_);
      clipboard_requests_.push_back(request);
    }
    wake();
    // The display's thread never waits on the program's, so the answer
    // comes; the limit only guards against a desktop that hangs.
    if (answer.wait_for(std::chrono::seconds(2)) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  uint64_t frames_shown() const override { return frames_shown_.load(); }

  void step_back() override {
    {
      std::lock_guard<std::mutex> lock(lock_);
      minimise_ = true;
    }
    wake();
  }

 private:
  void wake() {
    if (wake_event_ == 0) return;
    SDL_Event e{};
    e.type = wake_event_;
    SDL_PushEvent(&e);
  }

  void run(int width, int height, std::promise<SdlDisplayStart>& started) {
    SdlDisplayStart s;
    if (open_window(width, height, s)) {
      started.set_value(std::move(s));
      loop();
      close_window();
    } else {
      started.set_value(std::move(s));
    }
    // What SDL kept for this thread (its error text) goes with it.
    SDL_TLSCleanup();
  }

  bool open_window(int width, int height, SdlDisplayStart& s) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The close button closes the screen in front, which is the window's
    // close event; a quit made of the same click would close a second one.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The device screen is a touch screen: a tap is a tap, also the one that
    // gives the desktop window the focus (SDL drops a click that comes within
    // 10 ms of the focus, which a busy start or a quick user makes).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      s.error = SDL_GetError();
      return false;
    }
    video_ = true;
    // SDL falls back to drivers that show nothing; those count only when
    // asked for by name (a benchmark without a desktop does).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool shows_nothing = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (shows_nothing && !(asked && std::strcmp(asked, driver) == 0)) {
      s.error = std::string("no desktop to show a window on, only SDL's ") + driver + " driver";
      close_window();
      return false;
    }
    SDL_DisplayMode desktop{};
    const bool known = SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0;
    const char* wanted = std::getenv("SONALIN_SCREEN");
    const bool full = (wanted && std::strcmp(wanted, "full") == 0) || (known && (desktop.w < width || desktop.h < height));
    // The window comes up with the program's first picture: a click on an
    // empty window, before the program has a screen to take it, is lost.
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (full && known) {
      width = desktop.w;
      height = desktop.h;
      flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (known) {
      // Whole factors only, leaving room for the desktop's own bars.
      scale_ = std::max(1, std::min((desktop.w - 64) / width, (desktop.h - 96) / height));
    }
    window_ = SDL_CreateWindow("Sonalin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale_,
                               height * scale_, flags);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
    wake_event_ = SDL_RegisterEvents(1);
    if (!texture_ || wake_event_ == static_cast<uint32_t>(-1)) {
      s.error = SDL_GetError();
      wake_event_ = 0;
      close_window();
      return false;
    }
    SDL_StartTextInput();
    s.screen_width = width;
    s.screen_height = height;
    return true;
  }

  void close_window() {
    for (SDL_Cursor* c : cursors_)
      if (c) SDL_FreeCursor(c);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
  }

  void loop() {
    for (;;) {
      SDL_Event e;
      // Wakes at least once a second to let a held-off screensaver go.
      const bool got = SDL_WaitEventTimeout(&e, 1000);
      if (got) handle(e);
      while (SDL_PollEvent(&e)) handle(e);
      if (!serve_requests()) return;
      hold_screensaver(screensaver_held());
    }
  }

  Point device_point(int x, int y) const { return Point{x / scale_, y / scale_}; }

  void handle(const SDL_Event& e) {
    InputEvent in;
    switch (e.type) {
      case SDL_QUIT:
        in.kind = InputEvent::Kind::close;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) repaint();
        if (e.window.event != SDL_WINDOWEVENT_CLOSE) return;
        in.kind = InputEvent::Kind::close;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches come as the mouse too (SDL makes mouse events of them).
        if (e.button.button != SDL_BUTTON_LEFT) return;
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::pointer_down : InputEvent::Kind::pointer_up;
        in.point = device_point(e.button.x, e.button.y);
        break;
      case SDL_MOUSEMOTION:
        in.kind = InputEvent::Kind::pointer_move;
        in.point = device_point(e.motion.x, e.motion.y);
        break;
      case SDL_KEYDOWN:
        key_down(e.key.keysym.sym);
        return;
      case SDL_KEYUP:
        in.key = virtual_key_of_sdl(e.key.keysym.sym);
        if (!in.key) return;
        in.kind = InputEvent::Kind::key_up;
        break;
      case SDL_TEXTINPUT:
        queue_text(from_utf8(e.text.text));
        return;
      default:
        return;
    }
    queue_input(in);
  }

  // A key-down goes to the program with the character it types, so that the
  // character is made where the program takes the key: SDL reports the text
  // as an event of its own, queued right behind the key's.
  void key_down(SDL_Keycode sym) {
    InputEvent in{InputEvent::Kind::key_down, {}, virtual_key_of_sdl(sym), 0};
    std::u16string text;
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
      text = from_utf8(next.text.text);
    in.character = control_character(in.key);
    if (!in.character && in.key && text.size() == 1) in.character = std::exchange(text, {}).front();
    if (in.key) queue_input(in);
    queue_text(text);
  }

  // Text without a key of its own (or more than the key's one character).
  static void queue_text(const std::u16string& text) {
    for (char16_t c : text) queue_input(InputEvent{InputEvent::Kind::character, {}, 0, c});
  }

  // What the program's thread asked for; false when the display is to end.
  bool serve_requests() {
    std::optional<std::string> clipboard_out;
    std::vector<std::shared_ptr<std::promise<std::optional<std::u16string>>>> clipboard_in;
    bool minimise = false;
    uint32_t cursor = 0;
    {
      std::lock_guard<std::mutex> lock(lock_);
      if (quit_) return false;
      if (frame_pending_) {
        SDL_UpdateTexture(texture_, nullptr, frame_.pixels().data(), frame_.width() * static_cast<int>(sizeof(Pixel)));
        frame_pending_ = false;
        new_frame_ = true;
      }
      clipboard_out = std::exchange(clipboard_out_, std::nullopt);
      clipboard_in.swap(clipboard_requests_);
      minimise = std::exchange(minimise_, false);
      cursor = cursor_;
    }
    if (new_frame_) repaint();
    if (clipboard_out) SDL_SetClipboardText(clipboard_out->c_str());
    for (auto& request : clipboard_in) {
      std::optional<std::u16string> text;
      if (SDL_HasClipboardText()) {
        char* utf8 = SDL_GetClipboardText();
        if (utf8) text = from_utf8(utf8);
        SDL_free(utf8);
      }
      request->set_value(text);
    }
    if (minimise) SDL_MinimizeWindow(window_);
    show_cursor(cursor);
    return true;
  }

  // Shows the last frame; also when the desktop uncovered the window, which
  // keeps no picture of its own.
  void repaint() {
    if (!new_frame_ && !window_shown_) return;
    if (!window_shown_) {
      SDL_ShowWindow(window_);
      window_shown_ = true;
    }
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    if (std::exchange(new_frame_, false)) ++frames_shown_;
  }

  void show_cursor(uint32_t id) {
    if (id == shown_cursor_) return;
    shown_cursor_ = id;
    const SDL_SystemCursor which = sdl_cursor(id);
    if (!cursors_[which]) cursors_[which] = SDL_CreateSystemCursor(which);
    if (cursors_[which]) SDL_SetCursor(cursors_[which]);
  }

  void hold_screensaver(bool hold) {
    if (hold == holding_) return;
    holding_ = hold;
    if (hold)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }

  std::thread thread_;
  std::mutex lock_;
  bool quit_ = false;
  Bitmap frame_;
  bool frame_pending_ = false;
  uint32_t cursor_ = IDC_ARROW;
  std::optional<std::string> clipboard_out_;
  std::vector<std::shared_ptr<std::promise<std::optional<std::u16string>>>> clipboard_requests_;
  bool minimise_ = false;
  std::atomic<uint64_t> frames_shown_{0};

  // The display thread's own.
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int scale_ = 1;
  uint32_t wake_event_ = 0;
  bool new_frame_ = false;
  bool window_shown_ = false;
  uint32_t shown_cursor_ = 0;
  SDL_Cursor* cursors_[SDL_NUM_SYSTEM_CURSORS] = {};
  bool holding_ = false;
};

}  // namespace

uint32_t virtual_key_of_sdl(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<uint32_t>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<uint32_t>('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<uint32_t>(VK_F1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PAGEUP: return 33;
    case SDLK_PAGEDOWN: return 34;
    case SDLK_END: return 35;
    case SDLK_HOME: return 36;
    case SDLK_INSERT: return 45;
    case SDLK_DELETE: return 46;
    case SDLK_APPLICATION:
    case SDLK_MENU: return 93;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return 16;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return 17;
    case SDLK_LALT:
    case SDLK_RALT: return 18;
    default: return 0;
  }
}

SdlDisplayStart start_sdl_display(int width, int height) {
  auto backend = std::make_unique<SdlBackend>();
  SdlDisplayStart s = backend->start(width, height);
  if (s.error.empty()) s.backend = std::move(backend);
  return s;
}

}  // namespace platform
