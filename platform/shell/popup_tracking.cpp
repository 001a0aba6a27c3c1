/*
 * Shows a popup menu with its cascading levels and blocks in its own message loop until an entry
 * is chosen or the menu goes away. track_popup_menu_with keeps the Tracker on its stack and points
 * g_tracker at it; open_level adds one window per level, and run_loop hands keys to on_key and
 * pointer messages to on_pointer, which end the loop through choose or dismiss. The levels form a
 * stack, each cascading from the selected entry of the one before. Helpers such as select and
 * open_level use g_tracker untested, so they may run only while a menu is shown.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/chrome_style.h"
#include "platform/shell/device.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_store.h"
#include "platform/window/activation.h"
#include "platform/window/display.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

constexpr char16_t kClass[] = u"MNU";

// One open level of the menu: its entries as they were when it opened, and
// where each lies in the level's window.
struct Level {
  Menu menu;
  std::vector<MenuEntry> entries;
  // Runs parallel to entries, separators included: the same index means the same entry.
  std::vector<Rect> rects;
  Window window;
  // An index into entries, or -1 while nothing is selected.
  int selected = -1;
};

struct Tracker {
  Window owner;
  // Held by pointer, so that a Level& taken in on_key or open_selected stays valid when open_level
  // makes the vector grow.
  std::vector<std::unique_ptr<Level>> levels;
  bool done = false;
  // 0 stands for no choice.
  uintptr_t chosen = 0;
};

Tracker* g_tracker = nullptr;  // the one menu being shown (the user-interface thread's)

// An entry that can end the menu. One with a submenu only opens it.
bool choosable(const MenuEntry& e) {
  return !(e.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) && !e.submenu;
}
// Wider than choosable: a greyed entry can be highlighted though not chosen.
bool selectable(const MenuEntry& e) { return !(e.flags & MF_SEPARATOR); }

std::u16string_view left_part(const std::u16string& label) {
  // Without a tab, find answers npos and substr takes the whole label.
  return std::u16string_view(label).substr(0, label.find(u'\t'));
}
std::u16string_view right_part(const std::u16string& label) {
  const size_t tab = label.find(u'\t');
  return tab == std::u16string::npos ? std::u16string_view() : std::u16string_view(label).substr(tab + 1);
}

// The width a label takes as drawn: "&" marks the next character and is
// not drawn itself, "&&" draws one.
int32_t label_width(std::u16string_view label) {
  std::u16string shown;
  for (size_t i = 0; i < label.size(); ++i) {
    // "&File" measures as "File" and "A&&B" as "A&B". An "&" at the very end has nothing to mark
    // and counts as itself.
    if (label[i] == u'&' && i + 1 < label.size()) ++i;
    shown += label[i];
  }
  return measure_text(chrome::font(), shown).width;
}

struct Metrics {
  int32_t frame, pad, entry_height, separator_height, mark_width;
};
// Used by both lay_out and paint, which have to agree on these sizes or the text would not fit its
// rectangles.
Metrics metrics() {
  const int32_t s = chrome::scale();
  const int32_t line = chrome::line_height();
  return Metrics{s, 2 * s, line + 6 * s, 7 * s, line};
}

// Lays the entries out from the top and answers the level's size.
Size lay_out(Level& level) {
  const Metrics m = metrics();
  int32_t width = 0;
  for (const MenuEntry& e : level.entries) {
    if (e.flags & MF_SEPARATOR) continue;
    const std::u16string_view right = right_part(e.label);
    // A mark's width keeps the label apart from the text after the tab.
    const int32_t w = label_width(left_part(e.label)) + (right.empty() ? 0 : m.mark_width + label_width(right));
    width = std::max(width, w);
  }
  // One mark column on the left for the tick and one on the right for the submenu arrow. At scale
  // 1 with a line of 16, a widest label of 60 gives 60 + 32 + 6 = 98.
  width += 2 * m.mark_width + 2 * (m.frame + m.pad);
  int32_t y = m.frame;
  level.rects.clear();
  for (const MenuEntry& e : level.entries) {
    const int32_t h = (e.flags & MF_SEPARATOR) ? m.separator_height : m.entry_height;
    level.rects.push_back(Rect{m.frame, y, width - m.frame, y + h});
    y += h;
  }
  // The last frame closes the bottom. At scale 1 with a line of 16, two entries around a separator
  // give 1 + 22 + 7 + 22 + 1 = 53.
  return Size{width, y + m.frame};
}

Rect screen_rect() {
  const DeviceDescription d = device();
  return Rect{0, 0, d.screen_width, d.screen_height};
}

// Keeps a rectangle of that size on the screen, moving it as little as
// possible.
Point kept_on_screen(Point at, Size size) {
  const Rect screen = screen_rect();
  // The left edge is applied last and so wins. On a screen of 240, a menu of 100 at x = 200 moves
  // to 140, while one of 300 starts at 0.
  at.x = std::max(screen.left, std::min(at.x, screen.right - size.width));
  at.y = std::max(screen.top, std::min(at.y, screen.bottom - size.height));
  return at;
}

Level* level_of(Window window) {
  if (!g_tracker) return nullptr;
  for (auto& level : g_tracker->levels)
    if (level->window == window) return level.get();
  return nullptr;
}

void paint(Window window) {
  WindowPaint p(window);
  Level* level = level_of(window);
  DeviceContext& dc = p.dc();
  const Rect client = get_client_rect(window);
  chrome::framed_rect(dc, client, rgb(255, 255, 255), chrome::frame);
  // A level is listed only after create_window has returned; a window painted without one gets
  // just the framed box.
  if (!level) return;
  const Metrics m = metrics();
  for (size_t i = 0; i < level->entries.size(); ++i) {
    const MenuEntry& e = level->entries[i];
    const Rect r = level->rects[i];
    if (e.flags & MF_SEPARATOR) {
      const int32_t mid = (r.top + r.bottom) / 2;
      fill_rect(dc, Rect{r.left + m.pad, mid, r.right - m.pad, mid + chrome::scale()}, chrome::separator);
      continue;
    }
    const bool selected = static_cast<int>(i) == level->selected;
    if (selected) fill_rect(dc, r, chrome::highlight);
    const bool grey = e.flags & (MF_GRAYED | MF_DISABLED);
    // Grey goes before the highlight's text colour, so a selected greyed entry has the highlight
    // behind it but still reads as grey.
    const Colour colour = grey ? chrome::grey_text : selected ? chrome::highlight_text : chrome::face_text;
    const Rect mark{r.left + m.pad, r.top, r.left + m.pad + m.mark_width, r.bottom};
    if (e.flags & MF_CHECKED) chrome::text_in(dc, u"\u2713", mark, DT_CENTER | DT_VCENTER, colour);
    // Both parts of the label share this rectangle, one aligned left and one right; it ends a
    // mark's width early to leave room for the arrow.
    Rect text{mark.right, r.top, r.right - m.pad - m.mark_width, r.bottom};
    chrome::text_in(dc, left_part(e.label), text, DT_LEFT | DT_VCENTER, colour);
    chrome::text_in(dc, right_part(e.label), text, DT_RIGHT | DT_VCENTER, colour);
    if (e.submenu)
      chrome::text_in(dc, u"\u25B8", Rect{text.right, r.top, r.right - m.pad, r.bottom}, DT_CENTER | DT_VCENTER,
                      colour);
  }
}

// Only marks the end: run_loop stops at its next test and track_popup_menu_with destroys the
// windows. It also wipes a choice already made, as when the owner is gone by the end of that turn
// of the loop.
void dismiss() {
  g_tracker->done = true;
  g_tracker->chosen = 0;
}

void choose(const MenuEntry& e) {
  g_tracker->done = true;
  g_tracker->chosen = e.id;
}

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    // The test of done protects a choice already made: track_popup_menu_with gives up the capture
    // before it reads chosen, and a dismiss at that point would set it back to 0.
    case WM_CAPTURECHANGED:
      // Someone else took the pointer: the menu goes, as it does when the
      // user turns to another window.
      if (g_tracker && !g_tracker->done && !level_of(Window{static_cast<uint32_t>(lparam)})) dismiss();
      return 0;
    case WM_CANCELMODE:
      if (g_tracker) dismiss();
      return 0;
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

// Opens a level for a menu at a screen point; false when the menu has no
// entries (after its owner filled it).
bool open_level(Menu menu, Point at, uint32_t flags, LParam init_lparam, const Rect* beside) {
  Tracker& t = *g_tracker;
  // Has to come before menu_entries, because the owner may fill the menu while handling this
  // message. Changes made after the entries are copied do not show in the open level.
  send_message(t.owner, WM_INITMENUPOPUP, menu.id, init_lparam);
  auto level = std::make_unique<Level>();
  level->menu = menu;
  level->entries = menu_entries(menu);
  if (level->entries.empty()) return false;
  const Size size = lay_out(*level);
  if (beside) {
    // A cascading level opens to the right of its entry, or to the left
    // where the screen ends.
    at = Point{beside->right, beside->top};
    // An entry from 120 to 220 on a screen of 240 puts a level of 80 at 220; as 300 is past the
    // edge, it goes to 120 - 80 = 40 instead.
    if (at.x + size.width > screen_rect().right) at.x = beside->left - size.width;
  } else {
    // Without these flags the point is the menu's top left corner. Centred on x = 120, a menu of
    // 100 starts at 70.
    if (flags & TPM_CENTERALIGN) at.x -= size.width / 2;
    else if (flags & TPM_RIGHTALIGN) at.x -= size.width;
    if (flags & TPM_VCENTERALIGN) at.y -= size.height / 2;
    else if (flags & TPM_BOTTOMALIGN) at.y -= size.height;
  }
  at = kept_on_screen(at, size);
  // The class is registered with the first menu and found again by later ones.
  if (!class_registered(kClass)) register_class(WindowClass{kClass, 0, &procedure});
  CreateWindowParams params;
  params.class_name = kClass;
  params.style = WS_POPUP | WS_VISIBLE;
  // The level does not take the activation from the owner. It does not need it for keys, as
  // run_loop takes those out of the queue whichever window they are meant for.
  params.ex_style = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  params.x = at.x;
  params.y = at.y;
  params.width = size.width;
  params.height = size.height;
  params.parent = is_window(t.owner) ? t.owner : Window{};
  level->window = create_window(params);
  if (!level->window) return false;
  // Only a level with a window gets into the list, so the other functions use level.window without
  // testing it.
  t.levels.push_back(std::move(level));
  return true;
}

void close_levels_after(size_t keep) {
  Tracker& t = *g_tracker;
  // Innermost first. The window goes before its Level, so messages that arrive while it is
  // destroyed still find their entries through level_of.
  while (t.levels.size() > keep) {
    destroy_window(t.levels.back()->window);
    t.levels.pop_back();
  }
}

void select(size_t level_index, int entry) {
  Level& level = *g_tracker->levels[level_index];
  // Moving the pointer within one entry neither repaints the level nor closes the menu cascading
  // from that entry.
  if (level.selected == entry) return;
  close_levels_after(level_index + 1);
  level.selected = entry;
  invalidate_rect(level.window, nullptr);
}

// Opens the menu cascading from the selected entry of a level.
bool open_selected(size_t level_index) {
  Level& level = *g_tracker->levels[level_index];
  if (level.selected < 0) return false;
  const MenuEntry& e = level.entries[static_cast<size_t>(level.selected)];
  if (!e.submenu || (e.flags & (MF_GRAYED | MF_DISABLED))) return false;
  // Already open. on_pointer calls this for each move over the entry, and the same menu must not
  // open twice.
  if (g_tracker->levels.size() > level_index + 1) return true;
  const Rect on_screen = offset_rect(level.rects[static_cast<size_t>(level.selected)],
                                     client_to_screen(level.window, Point{0, 0}));
  // The point is not used when a rectangle to open beside is given. The entry's index becomes the
  // lparam of WM_INITMENUPOPUP, which tells the owner the submenu's position.
  return open_level(e.submenu, {}, 0, level.selected, &on_screen);
}

// The level and entry under a screen point; level -1 outside every level.
std::pair<int, int> hit(Point screen) {
  auto& levels = g_tracker->levels;
  // From the innermost level outwards, since a deeper level may lie over an earlier one.
  for (int l = static_cast<int>(levels.size()) - 1; l >= 0; --l) {
    const Level& level = *levels[static_cast<size_t>(l)];
    if (!get_window_rect(level.window).contains(screen)) continue;
    const Point at = screen_to_client(level.window, screen);
    for (size_t i = 0; i < level.rects.size(); ++i)
      if (level.rects[i].contains(at)) return {l, static_cast<int>(i)};
    // On the frame, inside the level but on no entry; on_pointer ignores this rather than treating
    // it as outside.
    return {l, -1};
  }
  return {-1, -1};
}

void on_pointer(uint32_t message, Point screen) {
  const auto [l, entry] = hit(screen);
  if (l < 0) {
    // Only a press outside closes the menu. A move or a release there does not, so letting go of
    // the button that opened the menu leaves it open.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) dismiss();
    return;
  }
  const size_t level_index = static_cast<size_t>(l);
  if (entry < 0) return;
  const MenuEntry e = g_tracker->levels[level_index]->entries[static_cast<size_t>(entry)];
  if (!selectable(e)) return;
  select(level_index, entry);
  if (e.submenu) {
    open_selected(level_index);
    return;
  }
  // The choice falls on the release; a press only selects, so the user can still slide to another
  // entry.
  if (message == WM_LBUTTONUP && choosable(e)) choose(e);
}

void move_selection(Level& level, int step) {
  const int n = static_cast<int>(level.entries.size());
  int i = level.selected;
  for (int tries = 0; tries < n; ++tries) {
    // With nothing selected, down starts at the first entry and up at the last. Adding n keeps the
    // sum from going below 0: of 4 entries, a step of -1 from 0 gives 3, and a step of 1 from 3
    // gives 0. The count of tries ends the search when there are only separators.
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (selectable(level.entries[static_cast<size_t>(i)])) break;
  }
  level.selected = i;
  invalidate_rect(level.window, nullptr);
}

void on_key(uint32_t key) {
  Tracker& t = *g_tracker;
  // Cannot wrap below 0: run_loop starts only after the first level has opened, and the keys below
  // leave that level in place.
  const size_t inner = t.levels.size() - 1;
  Level& level = *t.levels[inner];
  switch (key) {
    case VK_DOWN: move_selection(level, 1); break;
    case VK_UP: move_selection(level, -1); break;
    case VK_RIGHT:
      // The new level has no selection yet, so this step lands on its first entry that is not a
      // separator.
      if (open_selected(inner)) move_selection(*t.levels.back(), 1);
      break;
    case VK_LEFT:
      if (inner > 0) close_levels_after(inner);
      break;
    case VK_ESCAPE:
      if (inner > 0)
        close_levels_after(inner);
      else
        dismiss();
      break;
    case VK_RETURN:
      if (level.selected < 0) break;
      // Return on an entry with a submenu opens it as the right arrow does; on a greyed entry both
      // branches fail and nothing happens.
      if (const MenuEntry& e = level.entries[static_cast<size_t>(level.selected)]; choosable(e))
        choose(e);
      else if (open_selected(inner))
        move_selection(*t.levels.back(), 1);
      break;
    default: break;
  }
}

bool is_pointer(uint32_t message) {
  return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
         message == WM_LBUTTONDBLCLK;
}
bool is_key(uint32_t message) { return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR; }

void run_loop() {
  Tracker& t = *g_tracker;
  while (!t.done) {
    Message m;
    const GetResult got = get_message(m);
    if (got == GetResult::quit) {
      dismiss();
      // This loop has taken the quit message out of the queue, so it is posted again with its exit
      // code for the program's own loop to end on.
      post_quit_message(static_cast<int>(m.wparam));
      break;
    }
    if (got == GetResult::failed) break;
    if (is_key(m.message)) {
      // The menu's keys are its own: not translated, they leave no
      // character behind for the window under the menu.
      if (m.message == WM_KEYDOWN) on_key(static_cast<uint32_t>(m.wparam));
    } else if (m.message == WM_HOTKEY && m.window == t.owner && high_word(m.lparam) == VK_ESCAPE) {
      // A Smartphone's Back taken over by the owner's bar.
      if (!(low_word(m.lparam) & 0x1000)) on_key(VK_ESCAPE);
    } else if (is_pointer(m.message)) {
      // Positions arrive relative to the window the message is for, which under the capture can be
      // the root level while the pointer is over a deeper one. Screen coordinates let hit test
      // every level.
      on_pointer(m.message, client_to_screen(m.window, Point{low_word(m.lparam), high_word(m.lparam)}));
    } else {
      // Everything else still reaches its window, so painting goes on while the caller is blocked
      // here.
      dispatch_message(m);
    }
    // A message just dispatched may have destroyed the owner.
    if (t.owner && !is_window(t.owner)) dismiss();
  }
}

}  // namespace

int32_t track_popup_menu_ex(Menu menu, uint32_t flags, int32_t x, int32_t y, Window owner) {
  return track_popup_menu_with(menu, flags, x, y, owner, 0);
}

int32_t track_popup_menu_with(Menu menu, uint32_t flags, int32_t x, int32_t y, Window owner, LParam init_lparam) {
  // One menu at a time: a call made while another menu is shown answers 0 and leaves g_tracker
  // alone.
  if (g_tracker || !is_menu(menu) || display_kind() == DisplayKind::none) return 0;
  Tracker tracker;
  tracker.owner = owner;
  g_tracker = &tracker;
  if (open_level(menu, Point{x, y}, flags, init_lparam, nullptr)) {
    // With the capture, presses outside the menu reach run_loop too and can dismiss it.
    set_capture(tracker.levels.front()->window);
    run_loop();
  }
  const Window root = tracker.levels.empty() ? Window{} : tracker.levels.front()->window;
  // Another window may have taken the capture meanwhile, and it keeps it.
  if (root && get_capture() == root) release_capture();
  // Needs g_tracker, so it comes before the pointer is cleared; the pointer in turn must not
  // outlive the tracker on this stack.
  close_levels_after(0);
  g_tracker = nullptr;
  const uintptr_t chosen = tracker.chosen;
  if (flags & TPM_RETURNCMD) return static_cast<int32_t>(chosen);
  // Posted, not sent: the owner handles the command from its queue, after the menu's windows are
  // gone. Only the low 16 bits of the id go along, so 0x12345 arrives as 0x2345.
  if (chosen && is_window(owner)) post_message(owner, WM_COMMAND, chosen & 0xFFFF, 0);
  return chosen ? 1 : 0;
}

Window open_popup_menu() {
  return g_tracker && !g_tracker->levels.empty() ? g_tracker->levels.back()->window : Window{};
}

// In screen coordinates; empty for a window that is no open level or a position outside its
// entries.
Rect popup_menu_entry_rect(Window window, int position) {
  Level* level = level_of(window);
  if (!level || position < 0 || static_cast<size_t>(position) >= level->rects.size()) return {};
  return offset_rect(level->rects[static_cast<size_t>(position)], client_to_screen(window, Point{0, 0}));
}

}  // namespace platform
