#pragma once

#include <cstdint>

#include "platform/window/message_numbers.h"
#include "platform/window/types.h"

namespace platform {

// Every thread has one message queue, made the first time the thread uses
// the message system (asking its own id is enough). Posting to a thread that
// never did fails, as does posting to a thread that has ended.
ThreadId current_thread_id();

// The thread that owns a window; 0 when the window does not exist.
ThreadId window_thread_id(Window window);

// Appends a message to the queue of the window's thread. False when the
// window does not exist (or is being destroyed).
bool post_message(Window window, uint32_t message, WParam wparam, LParam lparam);

// Appends a message without a window to a thread's queue. False when the
// thread has no queue.
bool post_thread_message(ThreadId thread, uint32_t message, WParam wparam, LParam lparam);

// Calls the window's procedure and answers its result. On the window's own
// thread this is a plain call. From another thread the call waits until the
// owning thread has handled it inside its get, peek or wait for a sent reply;
// while waiting, messages sent to the waiting thread are still handled, so
// two threads sending to each other do not lock up. 0 when the window does
// not exist or is destroyed before the owner handled the message.
LResult send_message(Window window, uint32_t message, WParam wparam, LParam lparam);

// True while the current thread is inside a procedure called for a message
// that another thread sent.
bool in_send_message();

// Filters of get and peek: a window takes its messages and those of its
// descendants; the empty window takes every message of the thread, thread
// messages included. A range of 0..0 takes every message number; otherwise
// first..last inclusive. The quit message passes every filter.
//
// What is handed out first: messages sent from other threads (handled inside
// the call, never returned), then posted messages in order, then the quit
// message, then a paint message for an invalid window, then a timer message
// for a due timer. Messages that do not pass the filter stay queued.

enum class GetResult { message, quit, failed };

// Blocks until a message passes the filter. quit: `out` holds WM_QUIT with
// the exit code in wparam. failed: the filter window does not exist or
// belongs to another thread.
GetResult get_message(Message& out, Window filter = {}, uint32_t first = 0, uint32_t last = 0);

enum class PeekMode { keep, remove };

// Like get_message but never blocks; false when nothing passes the filter.
bool peek_message(Message& out, Window filter, uint32_t first, uint32_t last, PeekMode mode);

// Calls the procedure of the message's window. Thread messages and messages
// for windows that are gone or belong to another thread go nowhere (0).
LResult dispatch_message(const Message& message);

// The loops that dispatch call this with every message they take: a
// key-down that types a character gets its WM_CHAR (wparam the character,
// lparam the key-down's) ahead of everything queued, so that it is the next
// message the loop takes. A loop that handles a key itself without
// translating it swallows the key's character with it. True when a
// character was posted.
bool translate_message(const Message& message);

// The state of a key as it stood when the key message the calling thread
// took last from its queue was made: the high bit (negative) while the key
// was down. A key handled late thus sees the modifiers held with it, not
// those held when it is handled.
int16_t get_key_state(uint32_t virtual_key);
// Forgets the keys held (a new display, a test).
void reset_key_state();

// Asks the current thread's loop to end: WM_QUIT is handed out once the
// posted messages ahead of it are gone.
void post_quit_message(int exit_code);
// The same for another thread's loops, from any thread. False when the
// thread has no queue.
bool post_quit_message(ThreadId thread, int exit_code);

// Blocks until the current thread's queue may have something new: a posted
// or sent message, a quit, a due timer or an invalid window. Sent messages are
// handled inside. Returns at once when something is there already.
void wait_message();
// The same, giving up after `timeout_ms` (a negative timeout waits for ever).
void wait_message(int64_t timeout_ms);

// The tick count of the last message handed out by get or peek.
uint32_t last_message_time();

// What the display does on its user-interface thread from inside that
// thread's get, peek and wait, whichever loop runs: take_input turns the
// input that came in meanwhile into messages before the queue is looked at;
// idle runs when the queue holds nothing to hand out (the screen is
// presented then). Both run without any lock held and may post and send.
struct QueueHook {
  void (*take_input)() = nullptr;
  void (*idle)() = nullptr;
};
// Installs the hook of a thread; an empty hook removes it.
void set_queue_hook(ThreadId thread, QueueHook hook);
// Wakes the thread if it waits for a message, so that its hook runs; safe
// from any thread. False when the thread has no queue.
bool poke_thread(ThreadId thread);

}  // namespace platform
