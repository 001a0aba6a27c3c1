/*
 * Gives each thread a queue of posted and sent messages and the calls that take from it. A get or
 * peek runs the thread's hook, handles sent messages in place, then looks for a posted message,
 * the quit flag, an invalid window and a due timer; get blocks on the queue's condition variable
 * and looks again after each wake. One state lock guards the queues, windows and timers. It is
 * released around procedures and hooks, so what was read before such a call has to be looked up
 * again.
 */
#include "platform/window/message_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/window/tick_count.h"
#include "platform/window/window_system.h"

namespace platform {
namespace detail {
namespace {

// Ids start at 1, which leaves 0 to mean no thread, as in window_thread_id and in an empty hook
// slot.
std::atomic<ThreadId> g_next_thread{1};

// Owns the thread's queue and closes it when the thread ends: later posts
// fail, and senders still waiting for this thread get 0 instead of waiting
// for ever.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    queue->alive = false;
    s.queues.erase(queue->id);
    for (auto& sent : queue->sent) {
      sent->done = true;
      if (sent->sender) sent->sender->changed.notify_all();
    }
    queue->sent.clear();
    queue->posted.clear();
  }
};

thread_local QueueHolder t_queue;

}  // namespace

State& state() {
  // Never destroyed: threads may still end after the main program has.
  static State* s = new State;
  return *s;
}

// Call this before taking the state lock: the first call on a thread locks it to register the new
// queue, and one thread cannot lock a std::mutex twice.
std::shared_ptr<ThreadQueue> current_queue() {
  if (!t_queue.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->id = g_next_thread.fetch_add(1);
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.queues[queue->id] = queue;
    t_queue.queue = queue;
  }
  return t_queue.queue;
}

WindowRecord* find_window_even_destroying(State& s, Window window) {
  auto it = s.windows.find(window.id);
  return it == s.windows.end() ? nullptr : &it->second;
}

// The pointer leads into s.windows, so use it only under the lock and find the window again once
// the lock has been released.
WindowRecord* find_window(State& s, Window window) {
  WindowRecord* record = find_window_even_destroying(s, window);
  return record && !record->destroying ? record : nullptr;
}

std::shared_ptr<ThreadQueue> find_queue(State& s, ThreadId thread) {
  auto it = s.queues.find(thread);
  if (it == s.queues.end() || !it->second->alive) return nullptr;
  return it->second;
}

// Climbs the parent links from `window`. A window counts as its own descendant, and the empty
// window descends from nothing, so a window filter keeps thread messages out.
bool descends_from(State& s, Window window, Window ancestor) {
  while (window) {
    if (window == ancestor) return true;
    const WindowRecord* record = find_window_even_destroying(s, window);
    if (!record) return false;
    window = record->parent;
  }
  return false;
}

void wake_thread(State& s, ThreadId thread) {
  if (auto queue = find_queue(s, thread)) queue->changed.notify_all();
}

void wake_all_queues() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  for (auto& [id, queue] : s.queues) queue->changed.notify_all();
}

// The procedure pointer is copied out first and called afterwards. Callers let go of the state
// lock before this, since a procedure may post or send, which takes it.
LResult call_procedure(Window window, uint32_t message, WParam wparam, LParam lparam) {
  // A window being destroyed still hears its own destroy messages.
  const WindowProcedure procedure =
      with_window_even_destroying(window, WindowProcedure{nullptr}, [](const WindowRecord& r) { return r.procedure; });
  return procedure ? procedure(window, message, wparam, lparam) : 0;
}

namespace {

// Handles every message sent to this thread from elsewhere. Called and
// returns with the lock held; releases it around each procedure.
bool handle_sent(std::unique_lock<std::mutex>& lock, ThreadQueue& queue) {
  bool handled = false;
  while (!queue.sent.empty()) {
    std::shared_ptr<SentMessage> sent = queue.sent.front();
    // Taken off before the call: the procedure may send or run a loop, which comes back into
    // handle_sent and would otherwise handle the same message twice.
    queue.sent.pop_front();
    lock.unlock();
    ++queue.handling_sent;
    const Message& m = sent->message;
    const LResult result = call_procedure(m.window, m.message, m.wparam, m.lparam);
    --queue.handling_sent;
    lock.lock();
    sent->result = result;
    sent->done = true;
    if (sent->sender) sent->sender->changed.notify_all();
    handled = true;
  }
  return handled;
}

struct Filter {
  Window window;
  uint32_t first = 0;
  uint32_t last = 0;

  bool number_passes(uint32_t message) const {
    return (first == 0 && last == 0) || (message >= first && message <= last);
  }
  bool window_passes(State& s, Window target) const { return !window || descends_from(s, target, window); }
};

// A key message taken from the queue moves the thread's key state to what
// it was when the key went down or up.
void follow_key(ThreadQueue& queue, const Message& m) {
  // The key number indexes keys_down, so one beyond its size is passed over. A peek that keeps the
  // message never gets here and leaves the key state alone.
  if ((m.message != WM_KEYDOWN && m.message != WM_KEYUP) || m.wparam >= queue.keys_down.size()) return;
  queue.keys_down[m.wparam] = m.message == WM_KEYDOWN;
}

bool find_posted(State& s, ThreadQueue& queue, const Filter& filter, Message& out, PeekMode mode) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    if (!filter.number_passes(it->message) || !filter.window_passes(s, it->window)) continue;
    out = *it;
    if (mode == PeekMode::remove) {
      queue.posted.erase(it);
      follow_key(queue, out);
    }
    return true;
  }
  return false;
}

// Takes no mode because handing out the message does not clear the invalid part. The window is
// found again on later looks until begin_paint or validate_rect empties it.
bool find_paint(State& s, ThreadQueue& queue, const Filter& filter, Message& out) {
  if (!filter.number_passes(WM_PAINT)) return false;
  for (auto& [id, record] : s.windows) {
    if (record.thread != queue.id || record.destroying || record.invalid.empty()) continue;
    if (!visible_chain(s, record) || !filter.window_passes(s, record.handle)) continue;
    out = Message{record.handle, WM_PAINT, 0, 0, tick_count()};
    return true;
  }
  return false;
}

bool find_timer(State& s, ThreadQueue& queue, const Filter& filter, Message& out, PeekMode mode) {
  if (!filter.number_passes(WM_TIMER)) return false;
  const uint32_t now = tick_count();
  for (TimerRecord& timer : s.timers) {
    if (timer.thread != queue.id || !filter.window_passes(s, timer.window)) continue;
    // The signed difference survives the wrap: with due 0xFFFFFFFE and now 5 it is 7, so the timer
    // is due; with due 20 and now 5 it is -15 and the timer is passed over.
    if (static_cast<int32_t>(now - timer.due) < 0) continue;
    out = Message{timer.window, WM_TIMER, timer.id, 0, now};
    // Coalescing: the next period counts from now, however late this one is.
    if (mode == PeekMode::remove) timer.due = now + timer.period;
    return true;
  }
  return false;
}

enum class Found { message, quit, nothing };

// handle_sent comes first since it releases the lock, and procedures may post or destroy windows
// meanwhile. From there on the lock stays held, so an answer of nothing is still true when the
// caller goes on to block.
Found look(State& s, std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const Filter& filter, Message& out,
           PeekMode mode) {
  handle_sent(lock, queue);
  if (find_posted(s, queue, filter, out, mode)) return Found::message;
  if (queue.quit) {
    out = Message{Window{}, WM_QUIT, static_cast<WParam>(queue.quit_code), 0, tick_count()};
    if (mode == PeekMode::remove) queue.quit = false;
    return Found::quit;
  }
  if (find_paint(s, queue, filter, out)) return Found::message;
  if (find_timer(s, queue, filter, out, mode)) return Found::message;
  return Found::nothing;
}

// Blocks until something may have changed: a post, a send, a quit, a moved
// tick count, or the next timer of this thread coming due; no longer than
// `limit_ms` when that is not negative.
void block(State& s, std::unique_lock<std::mutex>& lock, ThreadQueue& queue, int64_t limit_ms = -1) {
  if (!queue.sent.empty()) return;
  // A poke that came while the hook ran found nobody waiting, so its notification was lost. The
  // flag remembers it and sends the caller back without sleeping.
  if (queue.poked) {
    queue.poked = false;
    return;
  }
  int64_t wait = limit_ms;
  // A driven count has no relation to real time, so no timer deadline is set; driving, advancing
  // and releasing the count each wake all queues instead.
  if (!tick_count_driven()) {
    const uint32_t now = tick_count();
    for (const TimerRecord& timer : s.timers) {
      if (timer.thread != queue.id) continue;
      const int64_t remaining = std::max<int32_t>(0, static_cast<int32_t>(timer.due - now));
      // The nearest deadline wins: with no limit and timers due in 30 and 10 ms, wait goes from -1
      // to 30 to 10. An overdue timer gives 0, and then neither wait below runs.
      if (wait < 0 || remaining < wait) wait = remaining;
    }
  }
  if (wait < 0)
    queue.changed.wait(lock);
  else if (wait > 0)
    queue.changed.wait_for(lock, std::chrono::milliseconds(wait));
}

bool filter_window_usable(State& s, Window window, ThreadId thread) {
  if (!window) return true;
  const WindowRecord* record = find_window(s, window);
  return record && record->thread == thread;
}

// One slot for the whole process, so a hook set for one thread replaces that of another. run_hook
// takes this lock while holding the state lock, so never take them in the opposite order.
struct Hooks {
  std::mutex lock;
  ThreadId thread = 0;
  QueueHook hook;
};

Hooks& hooks() {
  static Hooks* h = new Hooks;
  return *h;
}

// The hook of the calling thread, run with the state lock released. A hook
// that is already running on this thread is not run again from a loop
// nested inside it, except for taking input: a handler of one input event
// may open a loop of its own that must still see the events after it.
thread_local bool t_in_idle = false;

void run_hook(std::unique_lock<std::mutex>& lock, ThreadQueue& queue, bool idle) {
  QueueHook hook;
  {
    Hooks& h = hooks();
    std::lock_guard<std::mutex> hook_lock(h.lock);
    if (h.thread != queue.id) return;
    hook = h.hook;
  }
  void (*call)() = idle ? hook.idle : hook.take_input;
  if (!call || (idle && t_in_idle)) return;
  // Cleared before the lock is released: a poke arriving during the call sets it again, and block
  // then returns at once.
  queue.poked = false;
  lock.unlock();
  if (idle) t_in_idle = true;
  call();
  if (idle) t_in_idle = false;
  lock.lock();
}

// Looks at the queue with the hook around it: input first, and when nothing
// is there, the idle work, then one more look for what that brought.
Found look_hooked(State& s, std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const Filter& filter,
                  Message& out, PeekMode mode) {
  run_hook(lock, queue, false);
  Found found = look(s, lock, queue, filter, out, mode);
  if (found != Found::nothing) return found;
  run_hook(lock, queue, true);
  return look(s, lock, queue, filter, out, mode);
}

}  // namespace

bool enqueue(const Message& message, bool ahead) {
  return with_window(message.window, false, [&](State& s, const WindowRecord& r) {
    auto queue = find_queue(s, r.thread);
    if (!queue) return false;
    if (ahead)
      queue->posted.push_front(message);
    else
      queue->posted.push_back(message);
    queue->changed.notify_all();
    return true;
  });
}

}  // namespace detail

using namespace detail;

void set_queue_hook(ThreadId thread, QueueHook hook) {
  Hooks& h = hooks();
  std::lock_guard<std::mutex> lock(h.lock);
  // With both functions null the thread becomes 0, an id no queue has, so run_hook returns early
  // whichever thread calls it.
  h.thread = hook.take_input || hook.idle ? thread : 0;
  h.hook = hook;
}

bool poke_thread(ThreadId thread) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  auto queue = find_queue(s, thread);
  if (!queue) return false;
  queue->poked = true;
  queue->changed.notify_all();
  return true;
}

ThreadId current_thread_id() { return current_queue()->id; }

ThreadId window_thread_id(Window window) {
  return with_window(window, ThreadId{0}, [](const WindowRecord& r) { return r.thread; });
}

bool post_message(Window window, uint32_t message, WParam wparam, LParam lparam) {
  return enqueue(Message{window, message, wparam, lparam, tick_count()});
}

bool translate_message(const Message& message) {
  if (message.message != WM_KEYDOWN || !message.character) return false;
  // Queued in front with the key-down's own time: if a WM_KEYUP already waits, the order becomes
  // WM_CHAR, WM_KEYUP.
  return enqueue(Message{message.window, WM_CHAR, message.character, message.lparam, message.time}, true);
}

int16_t get_key_state(uint32_t virtual_key) {
  auto queue = current_queue();
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  return virtual_key < queue->keys_down.size() && queue->keys_down[virtual_key] ? static_cast<int16_t>(0x8000) : 0;
}

void reset_key_state() {
  auto queue = current_queue();
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  queue->keys_down.reset();
}

bool post_thread_message(ThreadId thread, uint32_t message, WParam wparam, LParam lparam) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  auto queue = find_queue(s, thread);
  if (!queue) return false;
  queue->posted.push_back(Message{Window{}, message, wparam, lparam, tick_count()});
  queue->changed.notify_all();
  return true;
}

LResult send_message(Window window, uint32_t message, WParam wparam, LParam lparam) {
  auto own = current_queue();
  State& s = state();
  std::unique_lock<std::mutex> lock(s.lock);
  const WindowRecord* record = find_window(s, window);
  if (!record) return 0;
  // On the window's own thread the message skips the queue, so in_send_message does not count it.
  // The lock goes first because the procedure may need it.
  if (record->thread == own->id) {
    lock.unlock();
    return call_procedure(window, message, wparam, lparam);
  }
  auto target = find_queue(s, record->thread);
  if (!target) return 0;
  // Shared by both sides, so the entry outlives its removal from the target's list; the target
  // sets done after handling it or when its thread ends.
  auto sent = std::make_shared<SentMessage>();
  sent->message = Message{window, message, wparam, lparam, tick_count()};
  sent->sender = own;
  target->sent.push_back(sent);
  target->changed.notify_all();
  while (!sent->done) {
    handle_sent(lock, *own);
    // handle_sent lets go of the lock when it runs a procedure, and the reply may arrive then. Its
    // notification is already spent, so waiting without this second check could last for ever.
    if (!sent->done) own->changed.wait(lock);
  }
  return sent->result;
}

bool in_send_message() { return current_queue()->handling_sent > 0; }

GetResult get_message(Message& out, Window filter_window, uint32_t first, uint32_t last) {
  auto queue = current_queue();
  State& s = state();
  std::unique_lock<std::mutex> lock(s.lock);
  if (!filter_window_usable(s, filter_window, queue->id)) return GetResult::failed;
  const Filter filter{filter_window, first, last};
  for (;;) {
    const Found found = look_hooked(s, lock, *queue, filter, out, PeekMode::remove);
    if (found != Found::nothing) {
      queue->last_time = out.time;
      return found == Found::quit ? GetResult::quit : GetResult::message;
    }
    // The filter window may have gone while sent messages were handled.
    if (!filter_window_usable(s, filter_window, queue->id)) return GetResult::failed;
    block(s, lock, *queue);
  }
}

bool peek_message(Message& out, Window filter_window, uint32_t first, uint32_t last, PeekMode mode) {
  auto queue = current_queue();
  State& s = state();
  std::unique_lock<std::mutex> lock(s.lock);
  if (!filter_window_usable(s, filter_window, queue->id)) return false;
  const Found found = look_hooked(s, lock, *queue, Filter{filter_window, first, last}, out, mode);
  if (found == Found::nothing) return false;
  queue->last_time = out.time;
  return true;
}

LResult dispatch_message(const Message& message) {
  if (!message.window) return 0;
  const ThreadId own = current_thread_id();
  if (window_thread_id(message.window) != own) return 0;
  return call_procedure(message.window, message.message, message.wparam, message.lparam);
}

void post_quit_message(int exit_code) {
  auto queue = current_queue();
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  // Quit is a flag beside the posted list, so asking twice before it is taken gives one WM_QUIT
  // with the later code.
  queue->quit = true;
  queue->quit_code = exit_code;
  queue->changed.notify_all();
}

bool post_quit_message(ThreadId thread, int exit_code) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.lock);
  auto queue = find_queue(s, thread);
  if (!queue) return false;
  queue->quit = true;
  queue->quit_code = exit_code;
  queue->changed.notify_all();
  return true;
}

void wait_message() { wait_message(-1); }

void wait_message(int64_t timeout_ms) {
  auto queue = current_queue();
  State& s = state();
  std::unique_lock<std::mutex> lock(s.lock);
  if (handle_sent(lock, *queue)) return;
  Message ignored;
  // Looks with keep, so a message found here stays for the caller's next get or peek, and a due
  // timer keeps its deadline.
  if (look_hooked(s, lock, *queue, Filter{}, ignored, PeekMode::keep) != Found::nothing) return;
  block(s, lock, *queue, timeout_ms);
  // The wait may have been ended by a send, whose sender stays blocked until the message is
  // handled here.
  handle_sent(lock, *queue);
}

uint32_t last_message_time() { return current_queue()->last_time; }

}  // namespace platform
