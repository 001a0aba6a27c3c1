/*
 * Each menu bar is a popup window along the bottom of the screen, paired with a Bar record found
 * by window id. create_menu_bar copies a registered template into that record; from then on the
 * toolbar messages change the record, not the template. lay_out works out the button rectangles
 * afresh on each call, and painting, hit testing and the soft keys share its result, so what is
 * drawn is what a tap hits. A completed press, or an entry chosen from a drop-down, is posted to
 * the form as WM_COMMAND. Templates are guarded by a mutex; the records have no lock and belong to
 * one thread.
 */
#include "platform/shell/menu_bar.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gfx/icon.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/text.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/chrome_style.h"
#include "platform/shell/device.h"
#include "platform/shell/menu_store.h"
#include "platform/shell/shell_chrome.h"
#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace platform {
namespace {

constexpr char16_t kClass[] = u"menu_worker";
constexpr Module kProgram{1};
constexpr Module kSystemResources{2};

struct Templates {
  std::mutex lock;
  // Keyed by module id, then template id, so two modules may use the same template number.
  std::map<std::pair<uintptr_t, uint32_t>, MenuBarTemplate> bars;
};

// Built once on first use and never freed, so a lookup late in program exit still finds it.
Templates& templates() {
  static Templates* t = [] {
    auto* made = new Templates;
    // The Smartphone bar of the system's resource library: two soft keys.
    MenuBarTemplate soft_keys;
    // The order of these two decides their sides: lay_out gives the first button shown the left
    // half. Image -2 fails the test for an index of 0 or more, so no picture is drawn.
    soft_keys.buttons.push_back({ToolbarButton{-2, 18201, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, u""}, {}});
    soft_keys.buttons.push_back({ToolbarButton{-2, 18200, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, u""}, {}});
    made->bars[{kSystemResources.id, 18100}] = std::move(soft_keys);
    return made;
  }();
  return *t;
}

// The bars live on the display's thread, where their windows are.
struct Bar {
  Window window;
  Window parent;
  MenuBarTemplate::Layout layout = MenuBarTemplate::Layout::soft_keys;
  std::vector<ToolbarButton> buttons;
  std::map<uint32_t, uint32_t> overridden_keys;  // key → the options it has on
  std::vector<Bitmap> images;
  // Index into buttons of the one held down or whose menu is open, -1 for none.
  int pressed = -1;
};

// Adding or removing other bars leaves a pointer to an entry valid, but WM_DESTROY erases the
// bar's own entry. Look the bar up again after any call that may dispatch messages.
std::map<uint32_t, Bar>& bars() {
  static std::map<uint32_t, Bar> b;
  return b;
}

Bar* bar_of(Window window) {
  auto it = bars().find(window.id);
  return it == bars().end() ? nullptr : &it->second;
}

// Matches the top bar when there is one; otherwise 26 units times the scale, so 52 at scale 2.
int32_t bar_height() {
  const int32_t top = top_bar_height();
  return top > 0 ? top : 26 * chrome::scale();
}

bool shows(const ToolbarButton& b) { return !(b.state & TBSTATE_HIDDEN); }
// Whether a press may act on the button. State 0x04 (enabled) passes; 0x14 (enabled and
// indeterminate) does not, and a separator never does.
bool usable(const ToolbarButton& b) {
  return shows(b) && (b.state & TBSTATE_ENABLED) && !(b.state & TBSTATE_INDETERMINATE) && !(b.style & TBSTYLE_SEP);
}

// Where each button lies in the bar; empty for hidden ones.
std::vector<Rect> lay_out(const Bar& bar) {
  const Rect client = get_client_rect(bar.window);
  // One rectangle per button at the same index, so callers can use an index into either list.
  // Separators stay empty too.
  std::vector<Rect> rects(bar.buttons.size());
  if (bar.layout == MenuBarTemplate::Layout::soft_keys) {
    // The soft buttons share the bar's width.
    std::vector<size_t> shown;
    for (size_t i = 0; i < bar.buttons.size(); ++i)
      if (shows(bar.buttons[i]) && !(bar.buttons[i].style & TBSTYLE_SEP)) shown.push_back(i);
    // At least two shares, so a lone soft button takes the left half rather than the whole width.
    const int32_t n = std::max<int32_t>(2, static_cast<int32_t>(shown.size()));
    for (size_t k = 0; k < shown.size(); ++k) {
      // Both edges come from the full width instead of adding up a rounded share, so neighbours
      // meet and the last one ends at the bar's edge: 241 wide with two buttons gives 0 to 120 and
      // 120 to 241.
      const int32_t left = client.width() * static_cast<int32_t>(k) / n;
      const int32_t right = client.width() * (static_cast<int32_t>(k) + 1) / n;
      rects[shown[k]] = Rect{left, 0, right, client.height()};
    }
    return rects;
  }
  const int32_t pad = 6 * chrome::scale();
  int32_t x = 0;
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    const ToolbarButton& b = bar.buttons[i];
    if (!shows(b)) continue;
    if (b.style & TBSTYLE_SEP) {
      // A separator only moves the next button along; with its rectangle left empty it is neither
      // painted nor pressed.
      x += pad;
      continue;
    }
    int32_t width = client.height();
    if (!b.text.empty()) {
      const int32_t image = b.image >= 0 && static_cast<size_t>(b.image) < bar.images.size() ? client.height() : 0;
      // With a bar height of 26, a pad of 6 and text 40 wide, the button is 26 + 40 + 12 = 78 wide
      // with an image and 52 without. It is never narrower than it is high.
      width = std::max(width, image + measure_text(chrome::font(), b.text).width + 2 * pad);
    }
    rects[i] = Rect{x, 0, x + width, client.height()};
    x += width;
  }
  return rects;
}

void paint(Window window) {
  WindowPaint p(window);
  DeviceContext& dc = p.dc();
  // Filled before the lookup, so a window whose record is not made yet, or already erased, still
  // shows a plain bar.
  fill_rect(dc, get_client_rect(window), chrome::bar_colour);
  Bar* bar = bar_of(window);
  if (!bar) return;
  const std::vector<Rect> rects = lay_out(*bar);
  for (size_t i = 0; i < bar->buttons.size(); ++i) {
    const ToolbarButton& b = bar->buttons[i];
    Rect r = rects[i];
    if (r.empty()) continue;
    const bool pressed = static_cast<int>(i) == bar->pressed || (b.state & TBSTATE_PRESSED);
    if (pressed) fill_rect(dc, r, chrome::highlight);
    if (b.image >= 0 && static_cast<size_t>(b.image) < bar->images.size()) {
      const Bitmap& image = bar->images[static_cast<size_t>(b.image)];
      // The image is centred in a square at the button's left, as wide as the bar is high: a 32
      // pixel image in a 52 high bar starts 10 pixels in.
      const Point at{r.left + (r.height() - image.width()) / 2, (r.height() - image.height()) / 2};
      DeviceContext source;
      // select_bitmap wants a mutable pointer; the image is just the source of the copy here.
      source.select_bitmap(const_cast<Bitmap*>(&image));
      copy_rect(dc, Rect{at.x, at.y, at.x + image.width(), at.y + image.height()}, source, Point{0, 0}, SRCCOPY);
      // The text is then centred in what remains beside the image square, the same square lay_out
      // added to the width.
      if (!b.text.empty()) r.left += r.height();
    }
    chrome::text_in(dc, b.text, r, DT_CENTER | DT_VCENTER | DT_NOPREFIX, usable(b) ? chrome::bar_text : chrome::grey_text);
  }
}

// Answers -1 when the point is over no button, such as in a separator's gap.
int button_at(Bar& bar, Point at) {
  const std::vector<Rect> rects = lay_out(bar);
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(at)) return static_cast<int>(i);
  return -1;
}

// A drop-down opens on the press, above its button, and what is chosen goes
// to the form.
void drop_down(Window window, size_t index) {
  Bar* bar = bar_of(window);
  // Copied, along with the parent, because messages handled while the menu is up may change or
  // erase the bar.
  const ToolbarButton button = bar->buttons[index];
  const Window parent = bar->parent;
  const Rect r = offset_rect(lay_out(*bar)[index], client_to_screen(window, Point{0, 0}));
  // A button starting in the right half anchors the menu at its right edge, so the menu grows
  // leftwards and stays on the screen. On a 240 wide screen a button from 120 to 240 opens its
  // menu ending at 240.
  const bool right_half = r.left >= device().screen_width / 2;
  const uint32_t flags = TPM_RETURNCMD | TPM_BOTTOMALIGN | (right_half ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
  bar->pressed = static_cast<int>(index);
  invalidate_rect(window, nullptr);
  // TPM_RETURNCMD makes the call answer the chosen command, 0 for none, so the command has to be
  // posted below. The last argument names the button to the form in WM_INITMENUPOPUP.
  const int32_t chosen = track_popup_menu_with(Menu{static_cast<uint32_t>(button.data)}, flags,
                                               right_half ? r.right : r.left, r.top, parent,
                                               static_cast<LParam>(button.command & 0xFFFF));
  // The form may have destroyed the bar while the menu was up, so the old pointer is not used
  // again.
  if ((bar = bar_of(window))) {
    bar->pressed = -1;
    invalidate_rect(window, nullptr);
  }
  // The saved parent is used since the bar may be gone. The lparam is 0 here, while a plain button
  // sends the bar's window id.
  if (chosen) post_message(parent, WM_COMMAND, static_cast<WParam>(chosen) & 0xFFFF, 0);
}

void on_press(Window window, Point at) {
  Bar* bar = bar_of(window);
  if (!bar) return;
  const int i = button_at(*bar, at);
  if (i < 0 || !usable(bar->buttons[static_cast<size_t>(i)])) return;
  if (bar->buttons[static_cast<size_t>(i)].style & TBSTYLE_DROPDOWN) {
    // The whole menu runs inside this call and pressed is back to -1 afterwards, so a later
    // button-up finds nothing to release.
    drop_down(window, static_cast<size_t>(i));
    return;
  }
  bar->pressed = i;
  // With the capture, a release outside the bar still arrives and ends the press.
  set_capture(window);
  invalidate_rect(window, nullptr);
}

void on_release(Window window, Point at) {
  Bar* bar = bar_of(window);
  if (!bar || bar->pressed < 0) return;
  const int i = bar->pressed;
  // Cleared before the capture is released, so the WM_CAPTURECHANGED handler finds no press left
  // to cancel.
  bar->pressed = -1;
  release_capture();
  invalidate_rect(window, nullptr);
  // Sliding off the button before letting go cancels the press, and so does the button becoming
  // unusable while it is held.
  if (button_at(*bar, at) == i && usable(bar->buttons[static_cast<size_t>(i)]))
    post_message(bar->parent, WM_COMMAND, bar->buttons[static_cast<size_t>(i)].command & 0xFFFF,
                 static_cast<LParam>(window.id));
}

void destroy_button_menu(const ToolbarButton& b) {
  // Data is a menu id just for drop-down buttons; for others it is the caller's own value and is
  // left alone.
  if ((b.style & TBSTYLE_DROPDOWN) && b.data) destroy_menu(Menu{static_cast<uint32_t>(b.data)});
}

// Finds the first button with the command, passing over separators, and changes the masked fields
// alone. The command itself may be replaced, after which the button answers to the new one.
LResult set_button_info(Bar& bar, uint32_t command, const ToolbarButtonInfo& info) {
  for (size_t i = 0; i < bar.buttons.size(); ++i) {
    ToolbarButton& b = bar.buttons[i];
    if (b.command != command || (b.style & TBSTYLE_SEP)) continue;
    if (info.mask & TBIF_IMAGE) b.image = info.image;
    if (info.mask & TBIF_TEXT) b.text = info.text;
    if (info.mask & TBIF_STATE) b.state = info.state;
    if (info.mask & TBIF_STYLE) b.style = info.style;
    if (info.mask & TBIF_LPARAM) b.data = info.data;
    if (info.mask & TBIF_COMMAND) b.command = info.command;
    return static_cast<LResult>(i);
  }
  return -1;
}

LResult toolbar_message(Window window, uint32_t message, WParam wparam, LParam lparam) {
  Bar* bar = bar_of(window);
  if (!bar) return 0;
  // Cases that change the button list break out to the shared repaint and answer 1; the others
  // return their own result. The pointers in lparam must stay valid until the message has been
  // handled.
  switch (message) {
    case TB_BUTTONCOUNT:
      return static_cast<LResult>(bar->buttons.size());
    case TB_INSERTBUTTON: {
      const auto* b = reinterpret_cast<const ToolbarButton*>(lparam);
      if (!b) return 0;
      // An index past the end appends: 10 in a bar of three buttons becomes 3.
      const size_t at = std::min<size_t>(wparam, bar->buttons.size());
      bar->buttons.insert(bar->buttons.begin() + static_cast<ptrdiff_t>(at), *b);
      break;
    }
    case TB_DELETEBUTTON:
      if (wparam >= bar->buttons.size()) return 0;
      // Must come before the erase, which drops the menu's id.
      destroy_button_menu(bar->buttons[wparam]);
      bar->buttons.erase(bar->buttons.begin() + static_cast<ptrdiff_t>(wparam));
      // Erasing shifts the later indexes, so a press in progress is dropped rather than moved to a
      // neighbour.
      if (bar->pressed >= 0) bar->pressed = -1;
      break;
    case TB_GETBUTTON: {
      auto* out = reinterpret_cast<ToolbarButton*>(lparam);
      if (!out || wparam >= bar->buttons.size()) return 0;
      *out = bar->buttons[wparam];
      return 1;
    }
    case TB_SETBUTTONINFO: {
      const auto* info = reinterpret_cast<const ToolbarButtonInfo*>(lparam);
      const LResult index = info ? set_button_info(*bar, static_cast<uint32_t>(wparam), *info) : -1;
      if (index >= 0) invalidate_rect(window, nullptr);
      return index;
    }
    case SHCMBM_OVERRIDEKEY: {
      const uint32_t options = static_cast<uint32_t>(lparam) & 0xFFFF;
      const uint32_t values = (static_cast<uint32_t>(lparam) >> 16) & 0xFFFF;
      uint32_t& on = bar->overridden_keys[static_cast<uint32_t>(wparam)];
      // Options not named in the low word keep their value. An lparam of 0x00020002 turns
      // SHMBOF_NOTIFY on, 0x00000002 turns it off; a key seen for the first time starts with all
      // of them off.
      on = (on & ~options) | (values & options);
      return 1;
    }
  }
  invalidate_rect(window, nullptr);
  return 1;
}

LResult procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  switch (message) {
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_LBUTTONDOWN:
    // The second tap of a quick pair arrives as a double click and has to count as a press as
    // well.
    case WM_LBUTTONDBLCLK:
      on_press(window, Point{low_word(lparam), high_word(lparam)});
      return 0;
    case WM_LBUTTONUP:
      on_release(window, Point{low_word(lparam), high_word(lparam)});
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to something else ends the press without a command.
      if (Bar* bar = bar_of(window); bar && bar->pressed >= 0) {
        bar->pressed = -1;
        invalidate_rect(window, nullptr);
      }
      return 0;
    case WM_DESTROY:
      if (Bar* bar = bar_of(window)) {
        // The menus go first, while the record still holds their ids.
        for (const ToolbarButton& b : bar->buttons) destroy_button_menu(b);
        bars().erase(window.id);
      }
      return 0;
    case TB_BUTTONCOUNT:
    case TB_INSERTBUTTON:
    case TB_DELETEBUTTON:
    case TB_GETBUTTON:
    case TB_SETBUTTONINFO:
    case SHCMBM_OVERRIDEKEY:
      return toolbar_message(window, message, wparam, lparam);
    default:
      return default_window_procedure(window, message, wparam, lparam);
  }
}

// A template's drop-down starts with the menu the template gives it.
ToolbarButton made_button(const MenuBarTemplate::Button& t) {
  ToolbarButton b = t.button;
  if (b.style & TBSTYLE_DROPDOWN) {
    // Each bar gets a menu of its own, so destroying one bar leaves the template and other bars
    // made from it intact.
    const Menu menu = create_popup_menu();
    for (const MenuBarTemplate::Entry& e : t.menu) append_menu(menu, MF_STRING, e.command, e.text);
    b.data = menu.id;
  }
  return b;
}

}  // namespace

Module program_module() { return kProgram; }

Module load_library(std::u16string_view name) {
  // Only A to Z are folded, so "TAPRES.DLL" matches too.
  std::u16string lower(name);
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lower == u"tapres.dll" ? kSystemResources : Module{};
}

// Nothing is released; it just tells whether the module is the one load_library hands out.
bool free_library(Module module) { return module == kSystemResources; }

void register_menu_bar_template(Module module, uint32_t id, MenuBarTemplate bar) {
  Templates& t = templates();
  std::lock_guard<std::mutex> lock(t.lock);
  // Registering the same key again replaces the template for later bars; bars already made keep
  // their copies.
  t.bars[{module.id, id}] = std::move(bar);
}

bool create_menu_bar(MenuBarInfo& info) {
  // Cleared first, so every failure below leaves no window in it.
  info.bar = {};
  if (info.size < 36 || !is_window(info.parent) || get_parent(info.parent)) return false;
  MenuBarTemplate source;
  {
    Templates& t = templates();
    std::lock_guard<std::mutex> lock(t.lock);
    auto it = t.bars.find({info.instance.id, info.toolbar_id});
    if (it == t.bars.end()) return false;
    // Copied so that the lock is not held while the window is created.
    source = it->second;
  }
  if (!class_registered(kClass)) register_class(WindowClass{kClass, 0, &procedure});
  const DeviceDescription d = device();
  CreateWindowParams params;
  params.class_name = kClass;
  params.style = WS_POPUP | WS_VISIBLE;
  // Tapping the bar must leave the form in front: the key functions below compare the bar's parent
  // with the foreground window.
  params.ex_style = WS_EX_NOACTIVATE;
  params.x = 0;
  params.y = d.screen_height - bar_height();
  params.width = d.screen_width;
  params.height = bar_height();
  params.parent = info.parent;
  const Window window = create_window(params);
  if (!window) return false;
  // The record needs the window's id, so it can only follow creation. Messages handled before this
  // find no record and do without it.
  Bar& bar = bars()[window.id];
  bar.window = window;
  bar.parent = info.parent;
  bar.layout = source.layout;
  for (const MenuBarTemplate::Button& b : source.buttons) bar.buttons.push_back(made_button(b));
  info.bar = window;
  return true;
}

int32_t command_bar_add_bitmap(Window window, const Bitmap& strip, int32_t count, int32_t width, int32_t height) {
  Bar* bar = bar_of(window);
  // Four images 16 wide need a strip at least 64 wide; surplus pixels are ignored.
  if (!bar || count <= 0 || width <= 0 || height <= 0 || strip.width() < count * width || strip.height() < height)
    return -1;
  // Images already added keep their indexes: with three present, the new ones start at 3.
  const int32_t base = static_cast<int32_t>(bar->images.size());
  for (int32_t i = 0; i < count; ++i) {
    Bitmap image(width, height);
    for (int32_t y = 0; y < height; ++y)
      std::copy_n(strip.row(y) + i * width, width, image.row(y));
    bar->images.push_back(std::move(image));
  }
  invalidate_rect(window, nullptr);
  return base;
}

Window menu_bar_hotkey_target(uint32_t key) {
  const Window front = get_foreground_window();
  if (!front) return {};
  for (auto& [id, bar] : bars()) {
    if (bar.parent != front || !is_window_visible(bar.window)) continue;
    auto it = bar.overridden_keys.find(key);
    // An entry alone is not enough, since the key may have been overridden without SHMBOF_NOTIFY
    // or had it turned off again.
    if (it != bar.overridden_keys.end() && (it->second & SHMBOF_NOTIFY)) return front;
  }
  return {};
}

bool press_soft_key(uint32_t key, bool up) {
  if (key != VK_TSOFT1 && key != VK_TSOFT2) return false;
  const Window front = get_foreground_window();
  for (auto& [id, bar] : bars()) {
    if (!front || bar.parent != front || bar.layout != MenuBarTemplate::Layout::soft_keys ||
        !is_window_visible(bar.window))
      continue;
    // The left key is the first button shown, the right key the second.
    size_t shown = key == VK_TSOFT1 ? 0 : 1;
    for (const Rect& r : lay_out(bar)) {
      // Empty rectangles are skipped before the countdown, so only visible buttons count. For
      // VK_TSOFT2 the first one takes shown from 1 to 0 and the second one matches.
      if (r.empty() || shown-- != 0) continue;
      const Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      // Posted as a tap on the button's centre, so the usual press and release checks apply,
      // drop-downs included.
      post_message(bar.window, up ? WM_LBUTTONUP : WM_LBUTTONDOWN, 0, make_lparam(at.x, at.y));
      break;
    }
    // The key counts as taken even when no button is shown at that position.
    return true;
  }
  return false;
}

Rect menu_bar_button_rect(Window window, int index) {
  Bar* bar = bar_of(window);
  if (!bar || index < 0 || static_cast<size_t>(index) >= bar->buttons.size()) return {};
  const Rect r = lay_out(*bar)[static_cast<size_t>(index)];
  return r.empty() ? Rect{} : offset_rect(r, client_to_screen(window, Point{0, 0}));
}

Window menu_bar_of(Window form) {
  // If a form has several bars, the one with the lowest window id is answered.
  for (auto& [id, bar] : bars())
    if (bar.parent == form) return bar.window;
  return {};
}

}  // namespace platform
