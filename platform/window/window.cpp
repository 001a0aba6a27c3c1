/*
 * Keeps the window records in the shared State and carries each change through to the messages it
 * causes. Calls that notify a window work in steps: under the lock they find the record, change it
 * and note what must follow; with the lock released they send messages or move focus, capture and
 * activation. The procedures reached that way may call back into this code and change or destroy
 * windows, so later steps look a window up by its handle again instead of keeping a record
 * pointer. Functions that take a State expect the lock to be held already, and the mutex is not
 * recursive.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/window/activation.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window_system.h"

namespace platform {
namespace detail {

// Climbs by parent only, so a hidden owner does not hide what it owns. A parent handle that finds
// no record makes the window count as not visible.
bool visible_chain(State& s, const WindowRecord& record) {
  const WindowRecord* r = &record;
  while (r) {
    if (!(r->style & WS_VISIBLE)) return false;
    if (!r->parent) return true;
    r = find_window_even_destroying(s, r->parent);
  }
  return false;
}

// Follows parents, not owners: an owned dialog is its own top-level window. When a parent is
// missing, the last record reached is the answer; the empty window comes back only when the window
// itself is not found.
Window top_level_of(State& s, Window window) {
  const WindowRecord* record = find_window_even_destroying(s, window);
  while (record && record->parent) {
    const WindowRecord* parent = find_window_even_destroying(s, record->parent);
    if (!parent) break;
    record = parent;
  }
  return record ? record->handle : Window{};
}

// Each rect is relative to the parent's client area, which has no frame, so adding the corners up
// the chain gives the screen position. A child at (10, 20) in a top-level window at (100, 50)
// starts at (110, 70).
Point screen_origin(State& s, const WindowRecord& record) {
  Point origin{record.rect.left, record.rect.top};
  const WindowRecord* r = &record;
  while (r->parent) {
    r = find_window_even_destroying(s, r->parent);
    if (!r) break;
    origin.x += r->rect.left;
    origin.y += r->rect.top;
  }
  return origin;
}

void bring_to_front(State& s, Window window) {
  auto& order = s.z_order;
  auto it = std::find(order.begin(), order.end(), window);
  // Children are not in the z-order, so raising one changes nothing.
  if (it == order.end()) return;
  order.erase(it);
  order.insert(order.begin(), window);
  // Owned windows stay in front of their owner.
  std::vector<Window> owned;
  // Gathered into a list first, because the recursive calls below erase from and insert into the
  // order this loop is reading.
  for (Window w : order) {
    const WindowRecord* r = find_window_even_destroying(s, w);
    if (r && r->owner == window) owned.push_back(w);
  }
  // Walks from the rearmost owned window to the front-most. Each raise puts its window at the very
  // front, so with A ahead of B, B is raised first and A then lands ahead of it again.
  for (auto o = owned.rbegin(); o != owned.rend(); ++o) bring_to_front(s, *o);
  // The raise went past topmost windows as well; this puts them back in front.
  order_topmost(s);
  ++s.screen_generation;
}

void order_topmost(State& s) {
  // The partition has to be stable so that each group keeps its own order: with T topmost, N1, T1,
  // N2, T2 becomes T1, T2, N1, N2.
  std::stable_partition(s.z_order.begin(), s.z_order.end(), [&](Window w) {
    const WindowRecord* r = find_window_even_destroying(s, w);
    return r && (r->ex_style & WS_EX_TOPMOST);
  });
}

}  // namespace detail

using namespace detail;

namespace {

int32_t choose(int32_t value, int32_t fallback) { return value == CW_USEDEFAULT ? fallback : value; }

// The windows a destroy takes with it: owned windows go first (deepest owner
// chain first), then the window and its children.
void collect_owned(State& s, Window window, std::vector<Window>& out) {
  for (auto& [id, record] : s.windows)
    if (record.owner == window && !record.destroying) {
      // Recursing before adding the window puts the deepest first: if A owns B and B owns C,
      // collecting for A gives C, then B.
      collect_owned(s, record.handle, out);
      out.push_back(record.handle);
    }
}

// Lists a window ahead of its children, so a walk from the front meets parents first and a walk
// from the back meets children first. destroy_window relies on both directions.
void collect_tree(State& s, Window window, std::vector<Window>& out) {
  out.push_back(window);
  for (auto& [id, record] : s.windows)
    if (record.parent == window) collect_tree(s, record.handle, out);
}

// The window that becomes active when the active one goes: its owner when
// that can take it, else the front-most visible, enabled top-level window of
// the same thread.
Window successor(State& s, const std::vector<Window>& going, Window owner, ThreadId thread) {
  // The list of going windows is checked separately, because destroy_window passes the activation
  // on before it marks its windows as being destroyed, and find_window would still find them.
  auto usable = [&](Window w) {
    const WindowRecord* r = find_window(s, w);
    return r && r->thread == thread && (r->style & WS_VISIBLE) && !(r->style & WS_DISABLED) &&
           std::find(going.begin(), going.end(), w) == going.end();
  };
  if (owner && usable(owner)) return owner;
  for (Window w : s.z_order)
    if (usable(w)) return w;
  return {};
}

// Activation leaves windows that go (destroyed or hidden) for their owner
// or another window; without one, nothing is active.
void pass_activation(Window window, const std::vector<Window>& going, Window owner, ThreadId thread) {
  // The lock is held only while choosing, since activating a window reaches window procedures.
  Window next;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    next = successor(s, going, owner, thread);
  }
  if (next) {
    set_active_window(next);
    return;
  }
  call_procedure(window, WM_ACTIVATE, WA_INACTIVE, 0);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // The procedure may have activated another window in the meantime, so the handle is cleared only
  // while it still names this one.
  if (s.active == window) s.active = {};
}

// A top-level window that appears takes the activation, and with it the
// keyboard, as the user's eyes go to it; the shell's bars and menus
// (WS_EX_NOACTIVATE) and disabled windows do not.
bool takes_activation(const WindowRecord& record) {
  return !record.parent && (record.style & WS_VISIBLE) && !(record.style & WS_DISABLED) &&
         !(record.ex_style & WS_EX_NOACTIVATE);
}

// The front-most visible, enabled window that a window owns.
Window front_owned(State& s, Window owner) {
  // Only direct ownership counts here; a window owned by an owned window is not considered.
  for (Window w : s.z_order) {
    const WindowRecord* r = find_window(s, w);
    if (r && r->owner == owner && takes_activation(*r)) return w;
  }
  return {};
}

// A top-level window shown comes to the front and takes the activation
// when it can.
void appear(Window window) {
  // Looks at the record afresh, as the handling of WM_SHOWWINDOW may have hidden, disabled or
  // destroyed the window. The decision is carried out of the lock so that the activation runs
  // without it.
  const bool activate = with_window(window, false, [&](State& s, const WindowRecord& r) {
    if (r.parent) return false;
    bring_to_front(s, window);
    return takes_activation(r) && s.active != window;
  });
  if (activate) set_active_window(window);
}

// A hidden window keeps neither the focus nor the capture, nor the
// activation.
void disappear(Window window) {
  struct Loses {
    bool focus = false, capture = false, activation = false;
    Window owner;
    ThreadId thread = 0;
  };
  // Everything is read in one locked step, before the calls below start changing it. Focus and
  // capture may sit on a descendant of the hidden window, while the activation is compared with
  // the window itself. A window that is gone yields the defaults, and nothing happens.
  const Loses loses = with_window(window, Loses{}, [&](State& s, const WindowRecord& r) {
    return Loses{s.focus && descends_from(s, s.focus, window), s.capture && descends_from(s, s.capture, window),
                 s.active == window, r.owner, r.thread};
  });
  if (loses.capture) release_capture();
  if (loses.focus) set_focus({});
  // Comes after the focus is cleared: the next window takes the focus when it handles WM_ACTIVATE
  // by default, and clearing it afterwards would take it away again.
  if (loses.activation) pass_activation(window, {window}, loses.owner, loses.thread);
}

}  // namespace

Window create_window(const CreateWindowParams& params) {
  const ThreadId thread = current_thread_id();
  Window handle;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    auto cls = s.classes.find(params.class_name);
    if (cls == s.classes.end()) return {};
    const bool child = params.style & WS_CHILD;
    // A parent or owner that is being destroyed is refused just like a missing one.
    if (child && !find_window(s, params.parent)) return {};
    if (!child && params.parent && !find_window(s, params.parent)) return {};
    // A pop-up left to the system covers the work area, as the handheld
    // places a dialog nobody placed; a child is empty until moved.
    const bool popup = !child && (params.style & WS_POPUP);
    const Rect area = popup ? s.work_area : Rect{0, 0, s.screen_width, s.screen_height};
    WindowRecord record;
    // Numbering starts at 1, which leaves 0 for the empty window. The outer handle is set too, for
    // the steps after the lock is released.
    record.handle = handle = Window{s.next_window++};
    record.thread = thread;
    record.class_name = params.class_name;
    // Style and procedure are copied from the class, so set_window_procedure later affects this
    // window alone.
    record.class_style = cls->second.style;
    record.procedure = cls->second.procedure;
    record.title = params.title;
    record.style = params.style;
    record.ex_style = params.ex_style;
    // An owner is a top-level window: when the given parent is itself a child, the window at the
    // top of its chain becomes the owner.
    if (child)
      record.parent = params.parent;
    else if (params.parent)
      record.owner = top_level_of(s, params.parent);
    // Each of the four values falls back separately. A pop-up that gives only a width of 200, with
    // a work area of 480 by 640 at (0, 0), is placed at (0, 0) and is 200 wide and 640 high.
    const int32_t x = choose(params.x, child ? 0 : area.left);
    const int32_t y = choose(params.y, child ? 0 : area.top);
    const int32_t w = choose(params.width, child ? 0 : area.width());
    const int32_t h = choose(params.height, child ? 0 : area.height());
    record.rect = Rect{x, y, x + w, y + h};
    // A window born visible owes a paint of its whole client area; for one created hidden,
    // show_window marks this when it appears.
    if (record.style & WS_VISIBLE) record.invalid = Rect{0, 0, w, h};
    s.windows.emplace(handle.id, std::move(record));
    if (!child) {
      s.z_order.insert(s.z_order.begin(), handle);
      order_topmost(s);
    }
    ++s.screen_generation;
  }
  // The record is already in the table and the lock is released, so the procedure can use its
  // handle during WM_CREATE. A refusal goes through the full destroy, and the procedure then gets
  // the destroy messages as well.
  if (call_procedure(handle, WM_CREATE, 0, params.create_param) == -1) {
    destroy_window(handle);
    return {};
  }
  // Asks the current record, because handling WM_CREATE may have hidden, disabled or destroyed the
  // window.
  if (with_window(handle, false, takes_activation)) set_active_window(handle);
  return handle;
}

// Works in stages: owned windows go first, then capture, focus and activation move away, then the
// tree is marked and told, and the records are erased last so that procedures can still read them
// while handling their destroy messages.
bool destroy_window(Window window) {
  const ThreadId thread = current_thread_id();
  std::vector<Window> owned;
  const bool own = with_window(window, false, [&](State& s, const WindowRecord& r) {
    if (r.thread != thread) return false;
    collect_owned(s, window, owned);
    return true;
  });
  if (!own) return false;
  // Each call checks its window again, so one that has already gone or belongs to another thread
  // just answers false.
  for (Window w : owned) destroy_window(w);

  std::vector<Window> tree;
  bool had_capture = false, had_focus = false, was_active = false;
  Window owner;
  const bool still_there = with_window(window, false, [&](State& s, const WindowRecord& r) {
    collect_tree(s, window, tree);
    auto in_tree = [&](Window w) { return w && std::find(tree.begin(), tree.end(), w) != tree.end(); };
    had_capture = in_tree(s.capture);
    had_focus = in_tree(s.focus);
    was_active = in_tree(s.active);
    owner = r.owner;
    return true;
  });
  if (!still_there) return false;  // went while its owned windows went
  // These three steps come before the marking below, while lookups that pass over windows being
  // destroyed still find the tree.
  if (had_capture) release_capture();
  if (had_focus) set_focus({});
  if (was_active) pass_activation(window, tree, owner, thread);

  {
    // From here on nothing reaches the dying windows but their own destroy
    // messages.
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    for (Window w : tree)
      if (WindowRecord* record = find_window_even_destroying(s, w)) record->destroying = true;
  }
  // WM_DESTROY runs from parent to child and WM_NCDESTROY from child to parent. For P with a child
  // C the order is P, C, then C, P, so a parent gets its last message after its children have had
  // theirs.
  for (Window w : tree) call_procedure(w, WM_DESTROY, 0, 0);
  for (auto w = tree.rbegin(); w != tree.rend(); ++w) call_procedure(*w, WM_NCDESTROY, 0, 0);

  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  auto in_tree = [&](Window w) { return std::find(tree.begin(), tree.end(), w) != tree.end(); };
  // Done after the procedures have run, so messages they posted to the tree go too. Thread
  // messages carry no window and stay queued.
  if (auto queue = find_queue(s, thread))
    std::erase_if(queue->posted, [&](const Message& m) { return m.window && in_tree(m.window); });
  std::erase_if(s.timers, [&](const TimerRecord& t) { return in_tree(t.window); });
  std::erase_if(s.z_order, in_tree);
  ++s.screen_generation;
  // Checked again after the procedures ran, so that none of the three names a record erased below.
  if (in_tree(s.active)) s.active = {};
  if (in_tree(s.focus)) s.focus = {};
  if (in_tree(s.capture)) s.capture = {};
  for (Window w : tree) s.windows.erase(w.id);
  // Owned windows of other threads lose their owner rather than keep a
  // handle to nothing.
  for (auto& [id, record] : s.windows)
    if (in_tree(record.owner)) record.owner = {};
  return true;
}

bool is_window(Window window) {
  // False already while a window handles its WM_DESTROY, whereas the getters for style, text,
  // class name, procedure and user data still answer then.
  return with_window(window, false, [](const WindowRecord&) { return true; });
}

LResult default_window_procedure(Window window, uint32_t message, WParam wparam, LParam) {
  switch (message) {
    case WM_CLOSE:
      destroy_window(window);
      return 0;
    case WM_PAINT:
      validate_rect(window, nullptr);
      return 0;
    case WM_ACTIVATE:
      // Only the low word carries the activation state, so the high word is masked off before
      // comparing.
      if ((wparam & 0xFFFF) != WA_INACTIVE) set_focus(window);
      return 0;
    default:
      return 0;
  }
}

// A null procedure is refused and the present one stays. Windows being destroyed are found too, so
// a subclass can put the previous procedure back while handling WM_NCDESTROY.
WindowProcedure set_window_procedure(Window window, WindowProcedure procedure) {
  if (!procedure) return nullptr;
  return with_window_even_destroying(window, WindowProcedure{nullptr},
                                     [&](WindowRecord& r) { return std::exchange(r.procedure, procedure); });
}

WindowProcedure get_window_procedure(Window window) {
  return with_window_even_destroying(window, WindowProcedure{nullptr}, [](const WindowRecord& r) { return r.procedure; });
}

LResult call_window_procedure(WindowProcedure procedure, Window window, uint32_t message, WParam wparam,
                              LParam lparam) {
  // A null procedure, which set_window_procedure answers for a missing window, counts as answering
  // 0.
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

// An answer of 0 can mean a previous value of 0 or a missing window.
LParam set_window_user_data(Window window, LParam value) {
  return with_window_even_destroying(window, LParam{0},
                                     [&](WindowRecord& r) { return std::exchange(r.user_data, value); });
}

LParam get_window_user_data(Window window) {
  return with_window_even_destroying(window, LParam{0}, [](const WindowRecord& r) { return r.user_data; });
}

std::u16string get_class_name(Window window) {
  return with_window_even_destroying(window, std::u16string(), [](const WindowRecord& r) { return r.class_name; });
}

std::u16string get_window_text(Window window) {
  return with_window_even_destroying(window, std::u16string(), [](const WindowRecord& r) { return r.title; });
}

// Stores the title and nothing more: no message is sent and nothing is marked for painting.
bool set_window_text(Window window, const std::u16string& text) {
  return with_window(window, false, [&](WindowRecord& r) {
    r.title = text;
    return true;
  });
}

uint32_t get_window_ex_style(Window window) {
  return with_window_even_destroying(window, uint32_t{0}, [](const WindowRecord& r) { return r.ex_style; });
}

uint32_t get_window_style(Window window) {
  return with_window_even_destroying(window, uint32_t{0}, [](const WindowRecord& r) { return r.style; });
}

uint32_t set_window_style(Window window, uint32_t style) {
  constexpr uint32_t kept = WS_VISIBLE | WS_DISABLED;
  return with_window(window, uint32_t{0}, [&](WindowRecord& r) {
    // Takes the two kept bits from the old style and the rest from the new one: WS_VISIBLE |
    // WS_POPUP asked to become WS_DISABLED | WS_CHILD ends as WS_VISIBLE | WS_CHILD. Parent, owner
    // and z-order are not touched.
    return std::exchange(r.style, (r.style & kept) | (style & ~kept));
  });
}

Window get_parent(Window window) {
  return with_window(window, Window{}, [](const WindowRecord& r) { return r.parent; });
}

Window get_owner(Window window) {
  return with_window(window, Window{}, [](const WindowRecord& r) { return r.owner; });
}

Window get_top_level(Window window) {
  return with_window(window, Window{}, [&](State& s, WindowRecord&) { return top_level_of(s, window); });
}

// descends_from also accepts the window itself, so equal handles are ruled out first.
bool is_child(Window parent, Window child) {
  return parent && child && parent != child &&
         with_window(child, false, [&](State& s, const WindowRecord&) { return descends_from(s, child, parent); });
}

bool move_window(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) {
  // A negative size counts as 0: x = 10 with width = -5 gives left 10 and right 10.
  const Rect after{x, y, x + std::max(0, width), y + std::max(0, height)};
  // Swaps in the new rect and brings out the old one; an empty optional means there was no window,
  // which an empty Rect could not tell apart.
  const std::optional<Rect> moved = with_window(window, std::optional<Rect>{}, [&](State& s, WindowRecord& r) {
    ++s.screen_generation;
    return std::optional<Rect>{std::exchange(r.rect, after)};
  });
  if (!moved) return false;
  const Rect before = *moved;
  // Each message goes out only when its part changed, so resizing in place sends WM_SIZE alone.
  // The lparam holds x or width in the low word and y or height in the high one: (3, 2) becomes
  // 0x00020003.
  if (before.left != after.left || before.top != after.top)
    send_message(window, WM_MOVE, 0, make_lparam(after.left, after.top));
  if (before.width() != after.width() || before.height() != after.height())
    send_message(window, WM_SIZE, SIZE_RESTORED, make_lparam(after.width(), after.height()));
  if (repaint) invalidate_rect(window, nullptr);
  return true;
}

Rect get_window_rect(Window window) {
  return with_window(window, Rect{}, [](State& s, const WindowRecord& r) {
    const Point origin = screen_origin(s, r);
    return Rect{origin.x, origin.y, origin.x + r.rect.width(), origin.y + r.rect.height()};
  });
}

Rect get_client_rect(Window window) {
  return with_window(window, Rect{}, [](const WindowRecord& r) { return Rect{0, 0, r.rect.width(), r.rect.height()}; });
}

// A window that is missing or being destroyed gives the point back unchanged. screen_to_client
// subtracts the same origin, so the two undo each other while the window stays in place.
Point client_to_screen(Window window, Point point) {
  return with_window(window, point, [&](State& s, const WindowRecord& r) {
    const Point origin = screen_origin(s, r);
    return Point{point.x + origin.x, point.y + origin.y};
  });
}

Point screen_to_client(Window window, Point point) {
  return with_window(window, point, [&](State& s, const WindowRecord& r) {
    const Point origin = screen_origin(s, r);
    return Point{point.x - origin.x, point.y - origin.y};
  });
}

bool show_window(Window window, Show command) {
  const bool show = command == Show::show;
  bool was_visible = false;
  const bool changed = with_window(window, false, [&](State& s, WindowRecord& r) {
    was_visible = r.style & WS_VISIBLE;
    // Compares the window's own bit, not its parents', so a child can be switched to visible while
    // its parent is hidden.
    if (was_visible == show) return false;
    if (show) {
      r.style |= WS_VISIBLE;
      r.invalid = Rect{0, 0, r.rect.width(), r.rect.height()};
    } else {
      r.style &= ~WS_VISIBLE;
    }
    ++s.screen_generation;
    return true;
  });
  if (!changed) return was_visible;
  // Sent once the style has changed, so the procedure already sees the new visibility, and before
  // focus or activation moves.
  send_message(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  if (show)
    appear(window);
  else
    disappear(window);
  return was_visible;
}

bool is_window_visible(Window window) {
  return with_window(window, false, [](State& s, const WindowRecord& r) { return visible_chain(s, r); });
}

bool enable_window(Window window, bool enable) {
  bool was_disabled = false;
  const bool changed = with_window(window, false, [&](WindowRecord& r) {
    was_disabled = r.style & WS_DISABLED;
    // Equal means the state is already as asked: enabling (true) a window that is not disabled
    // (false) compares false with false and stops here.
    if (was_disabled == !enable) return false;
    if (enable)
      r.style &= ~WS_DISABLED;
    else
      r.style |= WS_DISABLED;
    return true;
  });
  if (!changed) return was_disabled;
  Window owned_front;
  bool lose_focus = false, take_focus = false;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (!enable) {
      lose_focus = s.focus && descends_from(s, s.focus, window);
      // A window disabled while it is active (the owner of a dialog that
      // starts its modal loop) hands the activation to what it owns.
      if (s.active == window) owned_front = front_owned(s, window);
    } else {
      // A window enabled while it is active takes the keyboard it could
      // not have while disabled: a dialog that closed over it handed it the
      // activation before its loop enabled it again.
      take_focus = s.active == window && !s.focus;
    }
  }
  // The focus is dropped before the owned window is activated below; dropping it later could take
  // away the focus that window has just received.
  if (lose_focus) set_focus({});
  send_message(window, WM_ENABLE, enable ? 1 : 0, 0);
  if (owned_front) set_active_window(owned_front);
  if (take_focus) set_focus(window);
  return was_disabled;
}

bool is_window_enabled(Window window) {
  return with_window(window, false, [](const WindowRecord& r) { return !(r.style & WS_DISABLED); });
}

std::vector<Window> thread_windows(ThreadId thread) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  std::vector<Window> out;
  // The map runs in handle order and handles only grow, which gives creation order. Callers get
  // copied handles and can walk them without the lock.
  for (const auto& [id, record] : s.windows)
    if (record.thread == thread && !record.destroying) out.push_back(record.handle);
  return out;
}

Window find_top_level_window(std::u16string_view class_name, const std::u16string* title) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Children are not in the z-order, so this meets top-level windows only, front first. A null
  // title accepts any title.
  for (Window w : s.z_order) {
    const WindowRecord* record = find_window(s, w);
    if (record && record->class_name == class_name && (!title || record->title == *title)) return w;
  }
  return {};
}

std::vector<Window> thread_top_level_windows_front_first(ThreadId thread) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  std::vector<Window> out;
  for (Window w : s.z_order) {
    // Windows being destroyed stay in the z-order until destroy_window erases them; find_window
    // passes over them.
    const WindowRecord* record = find_window(s, w);
    if (record && record->thread == thread && !record->parent) out.push_back(w);
  }
  return out;
}

}  // namespace platform
