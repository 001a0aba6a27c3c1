#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/command_line_receiver.h"
#include "platform/gfx/bitmap.h"
#include "ui/canvas.h"
#include "ui/control_event.h"
#include "ui/control_subclass.h"

namespace rirezar {

class Form;
class MenuManagerImpl;

// Private messages of a form's window.
inline constexpr uint32_t WM_FORM_END_MODAL = platform::WM_USER + 33;  // ends the modal loop
inline constexpr uint32_t WM_FORM_KEY = platform::WM_USER + 2;         // Pocket PC: key with its character
inline constexpr uint32_t WM_FORM_SETTINGCHANGE = platform::WM_USER + 4;
inline constexpr uint32_t WM_FORM_MENU_CHANGED = platform::WM_USER + 6;  // an entry of the bar changed
// The shell's notice that the screen's resolution changed.
inline constexpr uint32_t SETTINGCHANGE_RESOLUTION = 0x3002;

// The window side of a form: the native window with the objects that see
// its messages first, turning them into the form's events; the back buffer
// it paints through and the dirty rectangle it collects; the pointer
// buttons held; the menu bar behind the window; the command lines later
// starts hand over.
class FormImpl : public ControlSubclass, private os::CommandLineReceiver {
 public:
  // Creates the form window: of the application's window class, titled
  // "Loading...", owned by the parent's window, shown at once only when
  // there is a parent.
  explicit FormImpl(platform::Window parent);
  ~FormImpl() override;

  platform::LResult process_message(uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                    bool& pass_on) override;

  platform::Window window() const { return window_; }
  Form* form() const { return form_; }
  void set_form(Form* form) { form_ = form; }
  MenuManagerImpl* menu_impl() const { return menu_impl_.get(); }

  // Adds the rectangle to what the next paint draws and invalidates it.
  void add_dirty(Point position, Size size);
  Rect dirty() const { return dirty_; }
  // The next paint makes a new back buffer and draws everything.
  void drop_back_buffer();
  bool has_back_buffer() const { return back_buffer_ != nullptr; }
  bool flicker() const { return flicker_; }

  void set_focus_if_activated();

  // The command lines handed over and not handled yet.
  const std::vector<std::u16string>& pending_command_lines() const { return pending(); }

 private:
  // What the window does with each kind of message (form_impl.cpp).
  bool dispatch(uint32_t message, platform::WParam wparam, platform::LParam lparam, platform::LResult& result);
  void on_size(platform::WParam wparam, platform::LParam lparam);
  void on_activate(platform::WParam wparam);
  void on_close();
  void on_setting_change(platform::WParam wparam);
  void on_command_line(const std::u16string& text) override;
  void log_focus(const char* what, platform::WParam other) const;

  // Pointer and keys (form_input.cpp).
  void on_left_button_down(Point point);
  void press(PointerButton button, Point point, bool double_tap);
  void release(PointerButton button, Point point);
  void release_all_at_last_point();
  void deliver(const ControlEvent& event);
  void on_pocket_key(platform::WParam key, platform::LParam character);

  // Painting (form_paint.cpp).
  void paint();
  void paint_buffered(platform::DeviceContext& window_dc, const Rect& client);
  void paint_direct(platform::DeviceContext& window_dc, const Rect& client);
  void draw_form(CanvasImpl& canvas);

  platform::Window window_;
  std::unique_ptr<MenuManagerImpl> menu_impl_;
  bool pressed_[3] = {false, false, false};
  bool double_tap_[3] = {false, false, false};
  Point last_point_{-1, -1};
  bool flicker_ = false;
  Rect dirty_;
  std::unique_ptr<platform::Bitmap> back_buffer_;
  Form* form_ = nullptr;
};

}  // namespace rirezar
