#pragma once

// The shared state of windows, queues and timers. Internal to
// platform/window: one lock guards everything, and no window procedure is
// ever called while it is held.

#include <bitset>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/window/types.h"

namespace platform::detail {

struct ThreadQueue;

// A message sent from another thread, waiting for its owner to handle it.
struct SentMessage {
  Message message;
  LResult result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
  ThreadId id = 0;
  bool alive = true;
  std::deque<Message> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  bool quit = false;
  int quit_code = 0;
  uint32_t last_time = 0;
  int handling_sent = 0;
  // Set by poke_thread: something outside the message system (the display's
  // input) wants the thread's attention.
  bool poked = false;
  // The keys down as the key messages the thread took so far tell it.
  std::bitset<256> keys_down;
  std::condition_variable changed;
};

struct TimerRecord {
  Window window;
  ThreadId thread = 0;
  uintptr_t id = 0;
  uint32_t period = 0;
  uint32_t due = 0;
};

struct WindowRecord {
  Window handle;
  ThreadId thread = 0;
  std::u16string class_name;
  uint32_t class_style = 0;
  WindowProcedure procedure = nullptr;
  std::u16string title;
  uint32_t style = 0;
  uint32_t ex_style = 0;  // WS_EX_* bits
  Window parent;  // children only
  Window owner;   // top-level only
  Rect rect;      // relative to the parent's client area; top-level: screen
  LParam user_data = 0;
  Rect invalid;   // client coordinates; empty when valid
  bool destroying = false;
  // Top-level only: what the window and its children have painted, made on
  // the first paint (platform/window/surface.h).
  std::shared_ptr<Bitmap> surface;
};

struct WindowClassRecord {
  uint32_t style = 0;
  WindowProcedure procedure = nullptr;
};

struct State {
  std::mutex lock;
  // Ordered by handle, which is creation order: a parent always comes before
  // its children.
  std::map<uint32_t, WindowRecord> windows;
  uint32_t next_window = 1;
  std::unordered_map<ThreadId, std::shared_ptr<ThreadQueue>> queues;
  std::map<std::u16string, WindowClassRecord> classes;
  std::vector<TimerRecord> timers;
  Window active;
  Window focus;
  Window capture;
  // Top-level windows, front first.
  std::vector<Window> z_order;
  // Moves on every change of what the screen shows (a paint ended, a
  // top-level window moved, shown, hidden, raised or destroyed), so that a
  // display presents again only when something changed.
  uint64_t screen_generation = 0;
  int32_t screen_width = 480;
  int32_t screen_height = 640;
  // Where pop-up windows go whose place and size are left to the system:
  // the screen below the shell's top bar.
  Rect work_area{0, 0, 480, 640};
};

State& state();

// The calls below expect the lock to be held.
WindowRecord* find_window(State& s, Window window);  // nullptr when missing or being destroyed
WindowRecord* find_window_even_destroying(State& s, Window window);
std::shared_ptr<ThreadQueue> find_queue(State& s, ThreadId thread);
bool descends_from(State& s, Window window, Window ancestor);  // or is it
bool visible_chain(State& s, const WindowRecord& record);
Window top_level_of(State& s, Window window);
Point screen_origin(State& s, const WindowRecord& record);
void wake_thread(State& s, ThreadId thread);
void bring_to_front(State& s, Window window);
// Keeps the topmost windows (WS_EX_TOPMOST) in front of all others.
void order_topmost(State& s);

// The layer's lock-and-find step: takes the lock, finds the window's record
// and answers what `use` makes of it (`use` takes the record, or the state
// and the record), or `missing` when there is no such window. with_window
// passes over windows being destroyed, as find_window does;
// with_window_even_destroying finds them too.
template <typename Result, typename Use>
Result with_window(Window window, Result missing, Use&& use);
template <typename Result, typename Use>
Result with_window_even_destroying(Window window, Result missing, Use&& use);

// The calling thread's queue, made on first use; takes the lock itself.
std::shared_ptr<ThreadQueue> current_queue();

// Appends a message as it is (time and character too) to the queue of its
// window's thread, or puts it ahead of everything queued; takes the lock
// itself. False when the window does not exist.
bool enqueue(const Message& message, bool ahead = false);

// Wakes every blocked get_message so it looks at its timers again.
void wake_all_queues();

// Calls a procedure as the handling of a message.
LResult call_procedure(Window window, uint32_t message, WParam wparam, LParam lparam);

template <typename Result, typename Use>
Result locked_record(Window window, bool even_destroying, Result missing, Use& use) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  WindowRecord* record = even_destroying ? find_window_even_destroying(s, window) : find_window(s, window);
  if (!record) return missing;
  if constexpr (std::is_invocable_v<Use&, State&, WindowRecord&>)
    return use(s, *record);
  else
    return use(*record);
}

template <typename Result, typename Use>
Result with_window(Window window, Result missing, Use&& use) {
  return locked_record(window, false, std::move(missing), use);
}

template <typename Result, typename Use>
Result with_window_even_destroying(Window window, Result missing, Use&& use) {
  return locked_record(window, true, std::move(missing), use);
}

}  // namespace platform::detail
