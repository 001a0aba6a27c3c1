#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/activation.h"
#include "platform/window/message_numbers.h"
#include "platform/window/types.h"

namespace platform {

// What create_window needs. A child (WS_CHILD) is placed inside its parent's
// client area; a top-level window may have an owner, which it stays in front
// of and is destroyed with. Position and size may be CW_USEDEFAULT: a pop-up
// (WS_POPUP) then covers the work area, any other top-level window the
// screen, a child nothing.
struct CreateWindowParams {
  std::u16string class_name;
  std::u16string title;
  uint32_t style = 0;     // WS_* bits
  uint32_t ex_style = 0;  // WS_EX_* bits
  int32_t x = CW_USEDEFAULT;
  int32_t y = CW_USEDEFAULT;
  int32_t width = CW_USEDEFAULT;
  int32_t height = CW_USEDEFAULT;
  Window parent;  // the parent of a child, the owner of a top-level window
  LParam create_param = 0;  // lparam of WM_CREATE
};

// Creates a window on the calling thread: the procedure gets WM_NCCREATE and
// WM_CREATE (lparam: the create_param); a result of -1 from WM_CREATE (or 0
// from WM_NCCREATE) destroys the window again and the creation fails. The
// empty window when the class is unknown or the parent does not exist. A
// visible, enabled top-level window comes in front and becomes the active
// window (WM_ACTIVATE), unless it is WS_EX_NOACTIVATE.
Window create_window(const CreateWindowParams& params);

// Destroys a window of the calling thread with its owned windows and its
// children: each gets WM_DESTROY, then WM_NCDESTROY. Its queued messages and
// timers are dropped, its invalid region forgotten, and it loses focus,
// capture and activation. False when it does not exist or belongs to another
// thread.
bool destroy_window(Window window);

bool is_window(Window window);

// The default handling: WM_CLOSE destroys the window, WM_PAINT validates it,
// an activation gives the window the keyboard focus, everything else
// answers 0.
LResult default_window_procedure(Window window, uint32_t message, WParam wparam, LParam lparam);

// Subclassing: installs a new procedure and answers the one it replaces
// (nullptr when the window does not exist), which the new one calls with
// call_window_procedure for what it does not handle itself.
WindowProcedure set_window_procedure(Window window, WindowProcedure procedure);
WindowProcedure get_window_procedure(Window window);
LResult call_window_procedure(WindowProcedure procedure, Window window, uint32_t message, WParam wparam,
                              LParam lparam);

// One word per window for its owner's use (typically the object behind it).
// set answers the previous value.
LParam set_window_user_data(Window window, LParam value);
LParam get_window_user_data(Window window);

std::u16string get_class_name(Window window);
std::u16string get_window_text(Window window);
bool set_window_text(Window window, const std::u16string& text);

uint32_t get_window_style(Window window);
uint32_t get_window_ex_style(Window window);
// Changes the style bits other than WS_VISIBLE and WS_DISABLED, which belong
// to show_window and enable_window. Answers the previous style.
uint32_t set_window_style(Window window, uint32_t style);

Window get_parent(Window window);  // the parent of a child
Window get_owner(Window window);   // the owner of a top-level window
// The top-level window a window belongs to (itself when top-level).
Window get_top_level(Window window);
// True when `child` is a descendant of `parent`.
bool is_child(Window parent, Window child);

// Position relative to the parent's client area (a top-level: the screen).
// WM_MOVE and WM_SIZE go to the procedure when they change; a repaint
// invalidates the whole window.
bool move_window(Window window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// In screen coordinates.
Rect get_window_rect(Window window);
// The client area has no frame here: (0, 0, width, height).
Rect get_client_rect(Window window);
Point client_to_screen(Window window, Point point);
Point screen_to_client(Window window, Point point);

enum class Show { hide, show };
// Sends WM_SHOWWINDOW when the visibility changes; answers whether the
// window was visible before. A top-level window shown comes in front and,
// as at its creation, becomes active; a window hidden loses the focus and
// capture within it, and the activation, which goes to its owner or else to
// the front-most visible, enabled window.
bool show_window(Window window, Show command);
// Visible itself and every parent up to its top-level window.
bool is_window_visible(Window window);

// Sends WM_ENABLE when the state changes; answers whether the window was
// disabled before. Disabling the window with the focus takes the focus away;
// disabling the active window activates the front-most visible, enabled
// window it owns, when it owns one.
bool enable_window(Window window, bool enable);
bool is_window_enabled(Window window);

// The windows of a thread that still exist, top-level and children, in
// creation order.
std::vector<Window> thread_windows(ThreadId thread);

// The front-most top-level window of this process with that class name,
// and that title when one is given; empty when there is none.
Window find_top_level_window(std::u16string_view class_name, const std::u16string* title = nullptr);

// The top-level windows of a thread, front first, as a search through the
// open windows meets them: a message box shown over the main window comes
// before it.
std::vector<Window> thread_top_level_windows_front_first(ThreadId thread);

}  // namespace platform
