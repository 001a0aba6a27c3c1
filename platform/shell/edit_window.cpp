/*
 * A window class for a one-line edit box, built on EditText. Messages enter at procedure, which
 * hands keys, characters and pointer events to their handlers. The window text is the master copy:
 * a handler that works on the content first calls synced to fetch it, edits the copy in the
 * window's state, and has changed_by_user write it back and tell the parent. Painting, hit testing
 * and scrolling share the same text area, scroll offset and measuring function, so they agree on
 * where a character stands.
 */
#include "platform/shell/edit_window.h"

#include <algorithm>
#include <string>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/edit_text.h"
#include "platform/window/activation.h"
#include "platform/window/message_numbers.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;

constexpr int32_t kInset = 3;  // between the border and the text
constexpr Colour kSelection = rgb(0, 0, 128);

// One for each window, made at WM_CREATE, held through the window's user data and deleted at
// WM_NCDESTROY. The selection and the scroll live only here; the text in `edit` is a copy.
struct EditState {
  EditText edit;
  // Added to the left edge of the text, in pixels: at -30 the first 30 pixels of the text are out
  // of sight.
  int32_t scroll = 0;
  bool read_only = false;
  bool focused = false;
  // Set from the press until the button goes up or the capture is lost; pointer moves select only
  // in between.
  bool pressed = false;
  // Stored and handed back on request; no handler here acts on it.
  uint32_t input_mode = 3;
};

// For windows of this class only, as the user data is cast without a check. Null once WM_NCDESTROY
// has cleared it.
EditState* state_of(Window window) { return reinterpret_cast<EditState*>(get_window_user_data(window)); }

bool held(uint32_t key) { return get_key_state(key) < 0; }

// The window text is the content: whoever set it last, the user or the
// program through set_window_text, the edit works on it.
EditState& synced(Window window) {
  EditState& s = *state_of(window);
  s.edit.text = get_window_text(window);
  // The program may have set a shorter text. With the caret at 10 and 4 characters left, this
  // brings it back to 4.
  s.edit.select(s.edit.anchor, s.edit.caret);
  return s;
}

Rect text_area(Window window) {
  const Rect c = get_client_rect(window);
  // The maxima keep a tiny box from giving an inverted area: with a client width of 4, left is 3
  // and right is max(3, 1) = 3.
  return Rect{c.left + kInset, c.top + kInset, std::max(c.left + kInset, c.right - kInset),
              std::max(c.top + kInset, c.bottom - kInset)};
}

int32_t width_of(const std::u16string& text, int32_t characters) {
  return measure_text(nullptr, std::u16string_view(text).substr(0, static_cast<size_t>(characters))).width;
}

// Keeps the caret inside the box and leaves no empty room at the right
// while the text is wider than the box.
void keep_caret_in_sight(Window window, EditState& s) {
  // One pixel less than the area, so that the caret, one pixel wide, still fits when it stands at
  // the far right.
  const int32_t room = std::max(0, text_area(window).width() - 1);
  const int32_t whole = width_of(s.edit.text, s.edit.length());
  const int32_t before = width_of(s.edit.text, s.edit.caret);
  // With room 100, a text 150 wide and scroll -80, the text would end at 70, so scroll becomes -50
  // and it ends at 100. A text 60 wide gives 40 here, which the next line takes back to 0.
  if (whole + s.scroll < room) s.scroll = room - whole;
  if (s.scroll > 0) s.scroll = 0;
  // The caret comes last, so it has the final word over the two rules above.
  if (before + s.scroll < 0) s.scroll = -before;
  else if (before + s.scroll > room) s.scroll = room - before;
}

int32_t character_at(Window window, const EditState& s, int32_t x) {
  const int32_t a = x - text_area(window).left - s.scroll;
  int32_t previous = 0;
  for (int32_t i = 0; i < s.edit.length(); ++i) {
    const int32_t edge = width_of(s.edit.text, i + 1);
    // The middle of a character decides which side of it is meant. With edges at 10 and 20 the
    // middle is 15: 14 gives the position before that character, 16 the one after it.
    if (a < (edge + previous) / 2) return i;
    previous = edge;
  }
  return s.edit.length();
}

void changed_by_user(Window window, EditState& s) {
  // Stored before the parent is told, as its handler may read the text, and the next synced would
  // otherwise bring the old one back. Callers do not touch the state after this call, because the
  // parent's handler runs within it and may destroy the window.
  set_window_text(window, s.edit.text);
  // Windows of this layer carry no control id: the low word stays 0.
  send_message(get_parent(window), WM_COMMAND, static_cast<WParam>(EN_CHANGE << 16), static_cast<LParam>(window.id));
}

void refresh(Window window, EditState& s) {
  keep_caret_in_sight(window, s);
  invalidate_rect(window, nullptr);
}

void paint(Window window) {
  WindowPaint painting(window);
  // A text set by the program passes through no handler here that would refresh the box, so the
  // copy and the scroll are brought up to date before drawing.
  EditState& s = synced(window);
  keep_caret_in_sight(window, s);
  DeviceContext& dc = painting.dc();
  const Rect client = get_client_rect(window);
  fill_rect(dc, client, rgb(0, 0, 0));
  // One pixel smaller on each side, which leaves the black fill showing as the border.
  fill_rect(dc, Rect{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1},
            s.read_only ? rgb(224, 224, 224) : rgb(255, 255, 255));
  const Rect area = text_area(window);
  // Set only after the border is drawn, which it would cut off. From here on, scrolled text cannot
  // run into the border or the inset.
  dc.intersect_clip(area);
  const int32_t x0 = area.left + s.scroll;
  if (s.edit.has_selection() && s.focused) {
    const int32_t from = x0 + width_of(s.edit.text, s.edit.selection_start());
    const int32_t to = x0 + width_of(s.edit.text, s.edit.selection_end());
    fill_rect(dc, Rect{from, area.top, to, area.bottom}, kSelection);
  }
  // The text in three runs, so the selected one is drawn in its own colour.
  const int32_t cuts[4] = {0, s.edit.selection_start(), s.edit.selection_end(), s.edit.length()};
  dc.set_background_mode(BackgroundMode::transparent);
  for (int run = 0; run < 3; ++run) {
    // With 1 to 3 of "hello" selected, the cuts are 0, 1, 3, 5 and the runs "h", "el" and "lo".
    // Without a selection the middle run is empty.
    if (cuts[run] == cuts[run + 1]) continue;
    dc.set_text_colour(run == 1 && s.focused ? rgb(255, 255, 255) : rgb(0, 0, 0));
    // Reaches far beyond the right edge; the clip cuts off what sticks out.
    Rect box{x0 + width_of(s.edit.text, cuts[run]), area.top, area.right + 4096, area.bottom};
    draw_text(dc, std::u16string_view(s.edit.text).substr(static_cast<size_t>(cuts[run]),
                                                          static_cast<size_t>(cuts[run + 1] - cuts[run])),
              box, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (s.focused && !s.edit.has_selection()) {
    const int32_t x = x0 + width_of(s.edit.text, s.edit.caret);
    fill_rect(dc, Rect{x, area.top, x + 1, area.bottom}, rgb(0, 0, 0));
  }
}

bool on_key(Window window, uint32_t key) {
  EditState& s = synced(window);
  const bool shift = held(VK_SHIFT), control = held(VK_CONTROL);
  // Set by the lambdas and looked at once at the end, so the parent hears of a key at most once,
  // after the scroll is right.
  bool changed = false;
  auto edit_key = [&](EditKey k) {
    const bool deleting = k == EditKey::backspace || k == EditKey::del;
    if (deleting && s.read_only) return;
    changed = apply_edit_key(s.edit, k, shift, control);
  };
  auto copy = [&] { copy_text_to_clipboard(window, s.edit.selected()); };
  auto paste = [&] {
    if (s.read_only) return;
    if (const auto text = paste_text_from_clipboard(window)) changed = s.edit.replace_selection(*text);
  };
  auto cut = [&] {
    copy();
    // In a read-only box a cut still copies but takes nothing out.
    if (!s.read_only) changed = s.edit.delete_selection();
  };
  switch (key) {
    case VK_LEFT: edit_key(EditKey::left); break;
    case VK_RIGHT: edit_key(EditKey::right); break;
    case VK_HOME: edit_key(EditKey::home); break;
    case VK_END: edit_key(EditKey::end); break;
    case VK_BACK: edit_key(EditKey::backspace); break;
    case VK_DELETE:
      if (shift) cut();
      else edit_key(EditKey::del);
      break;
    case VK_INSERT:
      if (control) copy();
      else if (shift) paste();
      else return false;
      break;
    case 'C':
      // Without Control the letter is plain typing, which arrives as WM_CHAR and is put in by
      // on_character.
      if (!control) return false;
      copy();
      break;
    case 'X':
      if (!control) return false;
      cut();
      break;
    case 'V':
      if (!control) return false;
      paste();
      break;
    default:
      return false;
  }
  refresh(window, s);
  if (changed) changed_by_user(window, s);
  return true;
}

void on_character(Window window, char16_t c) {
  EditState& s = synced(window);
  // Keys such as Backspace do their work in on_key; their control characters must not land in the
  // text as well.
  if (c < 32 || s.read_only || held(VK_CONTROL)) return;
  if (s.edit.replace_selection(std::u16string(1, c))) {
    refresh(window, s);
    changed_by_user(window, s);
  }
}

void on_press(Window window, Point point, bool double_tap) {
  // Comes before synced, so that a text changed by a focus handler is picked up.
  if (get_focus() != window) set_focus(window);
  EditState& s = synced(window);
  const int32_t at = character_at(window, s, point.x);
  if (double_tap) s.edit.select_word_at(at);
  else s.edit.select(at, at);
  s.pressed = true;
  // Keeps the pointer moves coming here when a drag leaves the box.
  set_capture(window);
  refresh(window, s);
}

void on_drag(Window window, Point point) {
  EditState& s = synced(window);
  if (!s.pressed) return;
  // Extending leaves the anchor where the press put it.
  s.edit.move_caret(character_at(window, s, point.x), true);
  refresh(window, s);
}

void on_release(Window window) {
  EditState& s = *state_of(window);
  if (!s.pressed) return;
  // Cleared before the release, so that a WM_CAPTURECHANGED it causes ends at the check above. The
  // capture is given up only if this window still has it.
  s.pressed = false;
  if (get_capture() == window) release_capture();
}

Point point_of(LParam lparam) { return Point{low_word(static_cast<uintptr_t>(lparam)), high_word(static_cast<uintptr_t>(lparam))}; }

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  if (message == WM_CREATE) {
    auto* s = new EditState;
    s->read_only = (get_window_style(window) & ES_READONLY) != 0;
    set_window_user_data(window, reinterpret_cast<LParam>(s));
    return 0;
  }
  if (!state_of(window)) return default_window_procedure(window, message, wparam, lparam);
  switch (message) {
    case WM_NCDESTROY:
      delete state_of(window);
      // Later messages find no state and go to the default procedure.
      set_window_user_data(window, 0);
      return default_window_procedure(window, message, wparam, lparam);
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      state_of(window)->focused = message == WM_SETFOCUS;
      invalidate_rect(window, nullptr);
      return 0;
    case WM_KEYDOWN:
      on_key(window, static_cast<uint32_t>(wparam));
      return 0;
    case WM_CHAR:
      on_character(window, static_cast<char16_t>(wparam));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      on_press(window, point_of(lparam), message == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      on_drag(window, point_of(lparam));
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      on_release(window);
      return 0;
    case EM_GETSEL: {
      const EditState& s = synced(window);
      return make_lparam(s.edit.selection_start(), s.edit.selection_end());
    }
    case EM_SETSEL: {
      EditState& s = synced(window);
      const auto end = static_cast<int32_t>(lparam);
      s.edit.select(static_cast<int32_t>(wparam), end < 0 ? s.edit.length() : end);
      refresh(window, s);
      return 0;
    }
    case EM_SETREADONLY:
      state_of(window)->read_only = wparam != 0;
      invalidate_rect(window, nullptr);
      return 1;
    case EM_SETINPUTMODE:
      state_of(window)->input_mode = static_cast<uint32_t>(lparam);
      return 0;
    case EM_GETINPUTMODE:
      return state_of(window)->input_mode;
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

}  // namespace

void register_edit_class() {
  if (!class_registered(edit_class_name)) register_class(WindowClass{edit_class_name, CS_DBLCLKS, &procedure});
}

EditView edit_view(Window edit) {
  EditView view;
  // The class is checked first, as another class may keep something else in its user data.
  if (get_class_name(edit) != edit_class_name || !state_of(edit)) return view;
  const EditState& s = synced(edit);
  view.anchor = s.edit.anchor;
  view.caret = s.edit.caret;
  view.scroll = s.scroll;
  view.read_only = s.read_only;
  view.focused = s.focused;
  return view;
}

}  // namespace platform
