/*
 * Shows a modal box by running a nested message loop on the caller's stack until an answer is
 * recorded. Taps, keys, closing and posted WM_COMMAND messages all end in finish, which stores the
 * answer in the BoxState that the window's user word points to; the loop sees it and tears the box
 * down. A process-wide record behind a mutex lists the open boxes and, on the headless display,
 * the history and the automatic answer tests ask for. Without a display, or when the window cannot
 * be made, the text goes to standard error instead.
 */
#include "platform/shell/message_box.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <utility>

#include "platform/gfx/window_paint.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box_view.h"
#include "platform/shell/shell_chrome.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

constexpr char16_t box_class[] = u"#32770";

// What the boxes of this process have shown and how they are answered. Only
// tests read the history, so only the headless display keeps it, and only
// the latest boxes: a long run never grows it.
constexpr size_t kShownKept = 32;

struct Boxes {
  std::mutex lock;
  std::deque<ShownMessageBox> shown;
  std::vector<Window> open;  // innermost last
  // Only a test makes the headless display answer by itself: everywhere
  // else a box waits for its user.
  bool at_once = false;
  // Read only while at_once is set; empty means each box's Escape answer.
  std::optional<int> at_once_answer;
};

Boxes& boxes() {
  // Never freed, so boxes shown late in program exit can still use it.
  static Boxes* b = new Boxes;
  return *b;
}

// The low four bits choose the button set; icons and other options lie above them. MB_YESNO with
// MB_ICONWARNING is 0x0034, which gives 4.
uint32_t buttons(uint32_t flags) { return flags & 0x000F; }

// What Return answers. Sets not listed count as a single OK, here and in the two functions below.
int first_button(uint32_t flags) {
  switch (buttons(flags)) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    default:
      return IDOK;
  }
}

// The answer that changes nothing.
int escape_answer(uint32_t flags) {
  switch (buttons(flags)) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

// Keeps a box from ending with an answer it has no button for: IDCANCEL sent to a yes/no box is
// ignored and the box stays open.
bool valid_answer(uint32_t flags, int answer) {
  switch (buttons(flags)) {
    case MB_OKCANCEL:
      return answer == IDOK || answer == IDCANCEL;
    case MB_YESNOCANCEL:
      return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO:
      return answer == IDYES || answer == IDNO;
    default:
      return answer == IDOK;
  }
}

// The state of one open box lives on its loop's stack; the window's user
// word points to it.
struct BoxState {
  uint32_t flags = 0;
  // 0 while the box is open; the loop in message_box runs until this changes.
  int answer = 0;
  MessageBoxView view;
  int pressed = 0;  // the answer of the button held down, 0 for none
};

// 0 can stand for no button because the answers begin at 1.
int button_at(const BoxState& box, Point at) {
  for (const auto& b : box.view.buttons)
    if (b.rect.contains(at)) return b.answer;
  return 0;
}

void finish(Window window, int answer) {
  auto* box = reinterpret_cast<BoxState*>(get_window_user_data(window));
  // The first valid answer stands and later ones are ignored. There is no state before message_box
  // sets the user word or after it clears it.
  if (box && box->answer == 0 && valid_answer(box->flags, answer)) box->answer = answer;
}

LResult box_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  auto* box = reinterpret_cast<BoxState*>(get_window_user_data(window));
  switch (message) {
    case WM_COMMAND:
      // Automatic answers and dismiss_message_box arrive here as well.
      finish(window, static_cast<int>(wparam & 0xFFFF));
      return 0;
    case WM_KEYDOWN:
      if (!box) return 0;
      if (wparam == VK_RETURN) finish(window, first_button(box->flags));
      if (wparam == VK_ESCAPE) finish(window, escape_answer(box->flags));
      return 0;
    case WM_CLOSE:
      if (box) finish(window, escape_answer(box->flags));
      return 0;  // the loop destroys the box
    case WM_PAINT: {
      WindowPaint paint(window);
      if (box) paint_message_box(paint.dc(), box->view, get_window_text(window), box->flags, box->pressed);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A button answers when the pointer is let go over it.
      if (box && (box->pressed = button_at(*box, Point{low_word(lparam), high_word(lparam)}))) {
        // With the capture, the release is seen even outside the box.
        set_capture(window);
        invalidate_rect(window, nullptr);
      }
      return 0;
    case WM_LBUTTONUP:
      if (box && box->pressed) {
        const int pressed = std::exchange(box->pressed, 0);
        release_capture();
        invalidate_rect(window, nullptr);
        // Letting go elsewhere drops the press and the box stays open.
        if (button_at(*box, Point{low_word(lparam), high_word(lparam)}) == pressed) finish(window, pressed);
      }
      return 0;
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

int to_standard_error(const std::u16string& text, const std::u16string& caption, uint32_t flags) {
  std::fprintf(stderr, "[%s] %s\n", to_utf8(caption).c_str(), to_utf8(text).c_str());
  // Flushed at once, since the program may end right after this message.
  std::fflush(stderr);
  return escape_answer(flags);
}

// The history entry may already be gone, cleared or pushed out by newer boxes; the window still
// has to leave the open list.
void record_answer(Window window, int answer) {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  for (ShownMessageBox& shown : b.shown)
    if (shown.window == window) shown.answer = answer;
  std::erase(b.open, window);
}

}  // namespace

Rect message_box_button_rect(Window window, int answer) {
  // Windows of other classes may keep anything in their user word, so the class is checked before
  // it is read as a BoxState.
  if (get_class_name(window) != box_class) return {};
  const auto* box = reinterpret_cast<const BoxState*>(get_window_user_data(window));
  if (!box) return {};
  for (const auto& b : box->view.buttons)
    if (b.answer == answer) return offset_rect(b.rect, client_to_screen(window, Point{0, 0}));
  return {};
}

int message_box(const std::u16string& text, const std::u16string& caption, Window owner, uint32_t flags) {
  if (display_kind() == DisplayKind::none) return to_standard_error(text, caption, flags);
  if (!class_registered(box_class)) register_class(WindowClass{box_class, 0, &box_procedure});

  // Centred in the work area, nearly as wide as the screen, as the
  // handheld shows its boxes.
  const Rect area = work_area();
  // The box may take nine tenths of the work area: 240 - 24 = 216 for a width of 240.
  BoxState box{flags, 0, lay_out_message_box(text, flags, area.width() - area.width() / 10), 0};
  CreateWindowParams params;
  params.class_name = box_class;
  params.title = caption;
  params.style = WS_POPUP | WS_VISIBLE | WS_SYSMENU;
  params.x = area.left + (area.width() - box.view.size.width) / 2;
  // A box taller than the work area starts at its top rather than above it, so the overflow is at
  // the bottom.
  params.y = area.top + std::max(0, (area.height() - box.view.size.height) / 2);
  params.width = box.view.size.width;
  params.height = box.view.size.height;
  // An owner that no longer exists is treated as none.
  params.parent = is_window(owner) ? owner : Window{};
  const Window window = create_window(params);
  if (!window) return to_standard_error(text, caption, flags);
  // Points at a local variable, so it has to be cleared before this function returns.
  set_window_user_data(window, reinterpret_cast<LParam>(&box));
  std::optional<int> at_once;
  {
    Boxes& b = boxes();
    std::lock_guard<std::mutex> lock(b.lock);
    if (display_kind() == DisplayKind::headless) {
      // At 32 entries the oldest goes before the new one is added.
      if (b.shown.size() == kShownKept) b.shown.pop_front();
      b.shown.push_back(ShownMessageBox{window, params.parent, caption, text, flags, 0});
    }
    b.open.push_back(window);
    if (b.at_once && display_kind() == DisplayKind::headless)
      at_once = b.at_once_answer.value_or(escape_answer(flags));
  }
  const Window owner_top = params.parent ? get_top_level(params.parent) : Window{};
  // Only an owner this box disabled is enabled again. A second box over the same owner finds it
  // disabled already and leaves it so, keeping it blocked for the first box.
  const bool disabled_owner = owner_top && is_window_enabled(owner_top);
  if (disabled_owner) enable_window(owner_top, false);
  set_foreground_window(window);
  // Posted, not stored directly, so the box goes through the same loop and checks as one answered
  // by a user.
  if (at_once) post_message(window, WM_COMMAND, static_cast<WParam>(*at_once), 0);

  // The box's own loop: everything else keeps running while it is up.
  bool quit = false;
  int quit_code = 0;
  // Also ends when something else destroys the window; the Escape answer is used then.
  while (box.answer == 0 && is_window(window)) {
    Message m;
    const GetResult got = get_message(m);
    if (got == GetResult::quit) {
      quit = true;
      quit_code = static_cast<int>(m.wparam);
      break;
    }
    if (got == GetResult::failed) break;
    translate_message(m);
    dispatch_message(m);
  }
  const int answer = box.answer ? box.answer : escape_answer(flags);

  // The owner is enabled again before the box goes, so activation returns
  // to it rather than to some other window.
  if (disabled_owner) enable_window(owner_top, true);
  if (is_window(window)) {
    // Cleared first, so messages sent during destruction find no state.
    set_window_user_data(window, 0);
    destroy_window(window);
  }
  record_answer(window, answer);
  // The nested loop consumed the quit message, so it is posted again for the loop outside, after
  // the box is gone.
  if (quit) post_quit_message(quit_code);
  return answer;
}

void show_fatal_message(const std::u16string& text, const std::u16string& caption, Window owner) {
  const DisplayKind kind = display_kind();
  if (kind == DisplayKind::sdl) {
    message_box(text, caption, owner, MB_OK);
    return;
  }
  to_standard_error(text, caption, MB_OK);
  bool answered_at_once = false;
  {
    Boxes& b = boxes();
    std::lock_guard<std::mutex> lock(b.lock);
    answered_at_once = b.at_once;
  }
  if (kind == DisplayKind::headless && answered_at_once) message_box(text, caption, owner, MB_OK);
}

void answer_message_boxes_at_once(std::optional<int> answer) {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  // Read when a box opens, so a box already up is not answered by this.
  b.at_once = true;
  b.at_once_answer = answer;
}

void answer_message_boxes_by_test() {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  b.at_once = false;
}

std::vector<ShownMessageBox> shown_message_boxes() {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  return {b.shown.begin(), b.shown.end()};
}

void clear_shown_message_boxes() {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  // Clears only the history; boxes still open stay listed as open and can be dismissed.
  b.shown.clear();
}

Window open_message_box() {
  Boxes& b = boxes();
  std::lock_guard<std::mutex> lock(b.lock);
  return b.open.empty() ? Window{} : b.open.back();
}

bool dismiss_message_box(Window box, int answer) {
  {
    Boxes& b = boxes();
    std::lock_guard<std::mutex> lock(b.lock);
    // A box leaves the list once its loop has ended, so a late answer is refused here.
    if (std::find(b.open.begin(), b.open.end(), box) == b.open.end()) return false;
  }
  // True means the answer was posted, not accepted: the box's own thread checks it later against
  // its buttons.
  return post_message(box, WM_COMMAND, static_cast<WParam>(answer), 0);
}

}  // namespace platform
