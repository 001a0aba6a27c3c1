#pragma once

// A stand-in for the form: a container in a plain top-level window of the
// headless device screen, turning the window's messages into the container
// operations as a form does, and painting straight onto the window's
// surface over the dirty rectangle. With it the tests drive a control tree
// as the user would, through the device's input, and read the pixels the
// screen shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/device_input.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/window_paint.h"
#include "platform/shell/cursor.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/tick_count.h"
#include "platform/window/window_class.h"
#include "tests/platform/window_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/container.h"
#include "ui/control.h"
#include "ui/control_panel.h"

namespace ui_test {

using rirezar::Canvas;
using rirezar::Colour;
using rirezar::Container;
using rirezar::Control;
using rirezar::ControlPanel;
using rirezar::KeyCode;
using rirezar::Point;
using rirezar::PropertySource;
using rirezar::Rect;
using rirezar::Size;

// What the stand-in paints under the controls.
inline constexpr Colour form_background = platform::rgb(255, 255, 255);

class TestForm : public Container, public rirezar::FormWindow {
 public:
  // The window covers the work area of the 480 x 640 Pocket PC screen, below
  // its top bar.
  static constexpr Point origin{0, 52};

  TestForm(rirezar::Properties* skin, const std::u16string& form_name, rirezar::Listener* listener = nullptr,
           Size size = Size{480, 588})
      : Container(skin, form_name, listener, this) {
    platform::register_class(platform::WindowClass{u"RirezarTestForm", platform::CS_DBLCLKS, &procedure});
    platform::CreateWindowParams params;
    params.class_name = u"RirezarTestForm";
    params.title = form_name;
    params.style = platform::WS_POPUP | platform::WS_VISIBLE;
    params.x = origin.x;
    params.y = origin.y;
    params.width = size.width;
    params.height = size.height;
    window_ = platform::create_window(params);
    // Attached once the window exists, as a form's implementation is: the
    // activation a new window gets reaches the container only through
    // activate(), when its controls are there.
    platform::set_window_user_data(window_, reinterpret_cast<platform::LParam>(this));
    // As a form does when it places its window.
    set_rect(Point{}, size);
    invalidate(Point{}, size);
    create_automatic_controls();
  }
  ~TestForm() override { platform::destroy_window(window_); }

  // Brings the window forward with the keyboard focus and activates the
  // container, as a form does when its modal loop starts.
  void activate() {
    platform::set_foreground_window(window_);
    platform::set_focus(window_);
    set_active(true);
  }

  platform::Window window() const override { return window_; }
  void invalidate(Point position, Size size) override {
    const Rect added{position.x, position.y, position.x + size.width, position.y + size.height};
    if (added.empty()) return;
    dirty_ = dirty_.empty() ? added
                            : Rect{std::min(dirty_.left, added.left), std::min(dirty_.top, added.top),
                                   std::max(dirty_.right, added.right), std::max(dirty_.bottom, added.bottom)};
    platform::invalidate_rect(window_, &added);
  }

  // What the last key down answered: unhandled keys are the form's own.
  bool last_key_handled = false;
  // The dirty rectangle of the last paint.
  Rect last_painted;

 private:
  static platform::LResult procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                     platform::LParam lparam) {
    auto* form = reinterpret_cast<TestForm*>(platform::get_window_user_data(window));
    if (!form) return platform::default_window_procedure(window, message, wparam, lparam);
    const Point point{platform::low_word(static_cast<uintptr_t>(lparam)),
                      platform::high_word(static_cast<uintptr_t>(lparam))};
    switch (message) {
      case platform::WM_SIZE:
        form->set_rect(Point{}, Size{point.x, point.y});
        form->invalidate(Point{}, Size{point.x, point.y});
        return 0;
      case platform::WM_ACTIVATE: form->set_active((wparam & 0xFFFF) != platform::WA_INACTIVE); break;
      case platform::WM_PAINT: form->paint_window(); return 0;
      case platform::WM_TIMER: form->handle(rirezar::event::Timer{static_cast<int32_t>(wparam)}); return 0;
      case platform::WM_MOUSEMOVE: form->handle(rirezar::event::PointerMove{point}); return 0;
      case platform::WM_LBUTTONDOWN:
      case platform::WM_LBUTTONDBLCLK:
        platform::set_capture(window);
        // As a form does, the release carries the press's double tap.
        form->double_tap_ = message == platform::WM_LBUTTONDBLCLK;
        form->handle(rirezar::event::PointerDown{rirezar::PointerButton::primary, point, form->double_tap_});
        return 0;
      case platform::WM_LBUTTONUP:
        platform::release_capture();
        form->handle(rirezar::event::PointerUp{rirezar::PointerButton::primary, point, form->double_tap_});
        return 0;
      case platform::WM_KEYDOWN:
        form->last_key_handled =
            form->handle(rirezar::event::KeyDown{rirezar::key_code_of(static_cast<uint32_t>(wparam))});
        return 0;
      case platform::WM_KEYUP:
        form->handle(rirezar::event::KeyUp{rirezar::key_code_of(static_cast<uint32_t>(wparam))});
        return 0;
      case platform::WM_CHAR:
        if (wparam >= 32) form->handle(rirezar::event::Text{std::u16string(1, static_cast<char16_t>(wparam))});
        return 0;
      default: break;
    }
    return platform::default_window_procedure(window, message, wparam, lparam);
  }

  void paint_window() {
    platform::WindowPaint window_paint(window_);
    if (dirty_.empty()) return;
    rirezar::CanvasImpl canvas(window_paint.dc(), Point{dirty_.left, dirty_.top}, Size{dirty_.width(), dirty_.height()});
    canvas.fill_rect(Point{dirty_.left, dirty_.top}, Size{dirty_.width(), dirty_.height()}, form_background);
    paint(&canvas, Point{dirty_.left, dirty_.top}, Size{dirty_.width(), dirty_.height()});
    last_painted = dirty_;
    dirty_ = Rect{};
  }

  platform::Window window_;
  Rect dirty_;
  bool double_tap_ = false;
};

// What the test controls heard, one line each: "<id> <event>".
inline std::vector<std::string>& events() {
  static std::vector<std::string> lines;
  return lines;
}
inline std::vector<std::string> take_events() { return std::exchange(events(), {}); }

// A control that fills its rectangle with its skin "Colour" and notes every
// event it gets. Keys in `handled_keys` are its own; the rest it leaves.
class Box : public Control {
 public:
  Box(Container& container, const std::u16string& name, PropertySource source = PropertySource::own_section)
      : Control(container, name, source), colour(get_colour(u"Colour", platform::rgb(128, 128, 128))) {}

  std::string name() const {
    if (!label.empty()) return label;
    return platform::to_utf8(id().empty() ? kind_name() : id());
  }

  void paint(Canvas canvas, Point dirty_position, Size dirty_size) override {
    ++paints;
    canvas->fill_rect(position(), size(), colour);
    Control::paint(canvas, dirty_position, dirty_size);
  }
  void on_pointer_enter() override { note("enter"); }
  void on_pointer_leave(Control*) override { note("leave"); }
  void on_pointer_move(Point p) override { note("move " + where(p)); }
  void on_pointer_down(Point p, bool double_tap) override { note((double_tap ? "double " : "down ") + where(p)); }
  void on_pointer_up(Point p, bool) override { note("up " + where(p)); }
  void on_alternative_down(Point p, bool) override { note("alt-down " + where(p)); }
  void on_alternative_up(Point p, bool flag) override { note(std::string(flag ? "alt-up! " : "alt-up ") + where(p)); }
  bool on_keydown(KeyCode key) override {
    note("key " + std::to_string(key));
    return handled_keys.find(static_cast<char>(key)) != std::string::npos;
  }
  bool on_text(const std::u16string& text) override {
    note("text " + platform::to_utf8(text));
    return true;
  }
  void on_timer(int32_t) override { note("timer"); }
  void on_focus_gained() override {
    note("focus");
    Control::on_focus_gained();
  }
  void on_focus_lost(Control* next) override {
    note("blur");
    Control::on_focus_lost(next);
  }

  Colour colour;
  std::string label;  // what its events are noted under; its id when empty
  int paints = 0;
  std::string handled_keys;

 private:
  static std::string where(Point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void note(const std::string& what) { events().push_back(name() + " " + what); }
};

// The leaf that has the keyboard focus: the focused control of each active
// container down the panels.
inline Control* focused_leaf(Container& container) {
  Control* focused = container.is_active() ? container.focused_control() : nullptr;
  if (!focused) return nullptr;
  Container* inner = focused->get_panel_container();
  return inner && inner->is_active() && inner->focused_control() ? focused_leaf(*inner) : focused;
}

inline std::string name_of(const Control* control) {
  if (!control) return "(none)";
  return platform::to_utf8(control->id().empty() ? control->kind_name() : control->id());
}

// Writes a skin compiled from the source, alone or in an archive with
// pictures; answers its path.
inline std::u16string write_test_skin(const std::string& source,
                                      const std::vector<skinc::ArchiveMember>& pictures = {}) {
  static int serial = 0;
  const std::string folder = sonalin_test::make_temp_folder("skin" + std::to_string(++serial));
  const std::string path = folder + "/test.skin";
  if (pictures.empty()) {
    sonalin_test::write_file(path, as_string(compiled(source)));
  } else {
    std::vector<skinc::ArchiveMember> members{{"test.skin", compiled(source)}};
    members.insert(members.end(), pictures.begin(), pictures.end());
    write_archive(path, members);
  }
  return wide(path);
}

// A fatal error ends a test program with exit code 0, which would pass for
// success: in these tests it fails loudly instead.
[[noreturn]] inline void abort_on_fatal_error() {
  std::fputs("the program ended through a fatal error\n", stderr);
  std::abort();
}

// The headless Pocket PC screen on the test clock, message boxes answered
// at once and recorded.
class ControlTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    os::set_process_end_handler(&abort_on_fatal_error);
    as_device(platform::DeviceDescription{});
    platform::drive_tick_count(1000);
    platform::start_display(platform::DisplayKind::headless);
    platform::answer_message_boxes_at_once(std::nullopt);
    platform::clear_shown_message_boxes();
    platform::reset_input_state();
    events().clear();
  }
  void TearDown() override {
    using namespace platform;
    for (Window w : thread_windows(current_thread_id())) destroy_window(w);
    testing_support::pump();
    stop_display();
    release_tick_count();
    reset_input_state();
    set_cursor(Cursor{});
    ui_test::as_device(DeviceDescription{});
    events().clear();
    os::set_process_end_handler(nullptr);
  }

  void load(const std::u16string& path) { skin.load(path, Size{480, 640}); }

  static void pump() { platform::testing_support::pump(); }
  static Point screen(Point client) { return Point{client.x + TestForm::origin.x, client.y + TestForm::origin.y}; }
  // Pointer input at form client points, as the device's user gives it.
  static void press(Point p) {
    platform::input_pointer_down(screen(p));
    pump();
  }
  static void move(Point p) {
    platform::input_pointer_move(screen(p));
    pump();
  }
  static void release(Point p) {
    platform::input_pointer_up(screen(p));
    pump();
  }
  static void tap(Point p) {
    press(p);
    release(p);
    // Far apart in time, so the next tap is no double tap.
    platform::advance_tick_count(1000);
  }
  static void key(uint32_t virtual_key, char16_t character = 0) {
    platform::input_key(virtual_key, character);
    pump();
  }
  // The colour the device screen shows at a form client point.
  static Colour shown(const platform::Bitmap& screen_now, Point p) {
    const Point s = screen(p);
    return platform::colour_of(screen_now.pixel(s.x, s.y));
  }

  rirezar::Properties skin;
};

}  // namespace ui_test
