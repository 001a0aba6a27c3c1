#pragma once

// Forms on the headless device screen: the demonstration skin, a fixture
// that plays either device kind on the test clock, and steps that run
// inside a form's modal loop, where a test acts as the user would while
// the loop waits for input.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/display/device_input.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/shell/menu.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/message_box.h"
#include "platform/window/activation.h"
#include "platform/window/tick_count.h"
#include "platform/window/timers.h"
#include "platform/window/window_class.h"
#include "tests/platform/window_test_support.h"
#include "tests/ui/demo/demo_form.h"
#include "tests/ui/test_form.h"
#include "ui/form_impl.h"
#include "ui/menu_manager_impl.h"

namespace ui_test {

// Steps posted to run one after the other from whatever loop dispatches:
// each runs when the loop reaches it, after everything posted before it.
class Steps {
 public:
  Steps() {
    platform::register_class(platform::WindowClass{u"TestSteps", 0, &procedure});
    platform::CreateWindowParams params;
    params.class_name = u"TestSteps";
    params.x = params.y = params.width = params.height = 0;
    params.create_param = reinterpret_cast<platform::LParam>(this);
    window_ = platform::create_window(params);
    platform::set_window_user_data(window_, reinterpret_cast<platform::LParam>(this));
  }
  ~Steps() { platform::destroy_window(window_); }

  // The step runs once the messages queued before it are handled: after
  // pointer or key input given in the step before.
  void then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    platform::post_message(window_, kRun, 0, 0);
  }
  // The step runs once the loop that waits has nothing else to do: after
  // a menu or a message box that input opens is up.
  void when_idle(std::function<void()> step) {
    idle_.push_back(std::move(step));
    platform::set_timer(window_, 1, 1);
    platform::advance_tick_count(1);
  }
  bool done() const { return steps_.empty() && idle_.empty(); }

 private:
  static constexpr uint32_t kRun = platform::WM_APP + 7;
  static platform::LResult procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                     platform::LParam lparam) {
    auto* self = reinterpret_cast<Steps*>(platform::get_window_user_data(window));
    if (message == kRun && self && !self->steps_.empty()) {
      std::function<void()> step = std::move(self->steps_.front());
      self->steps_.pop_front();
      step();
      return 0;
    }
    if (message == platform::WM_TIMER && self) {
      platform::kill_timer(window, 1);
      if (self->idle_.empty()) return 0;
      std::function<void()> step = std::move(self->idle_.front());
      self->idle_.pop_front();
      if (!self->idle_.empty()) {
        platform::set_timer(window, 1, 1);
        platform::advance_tick_count(1);
      }
      step();
      return 0;
    }
    return platform::default_window_procedure(window, message, wparam, lparam);
  }

  platform::Window window_;
  std::deque<std::function<void()>> steps_;
  std::deque<std::function<void()>> idle_;
};

// The demonstration skin as skinc compiled it.
inline std::u16string demo_skin_path() { return wide(SONALIN_DEMO_SKIN); }

// Where screenshots are kept for a person to look at.
inline std::string artefact(const std::string& name) {
  const std::string folder = SONALIN_TEST_ARTEFACTS;
  sonalin_test::run_command("mkdir -p '" + folder + "'");
  return folder + "/" + name;
}

// Chooses an entry of the pop-up menu open now, by its place, as the user
// taps it.
inline void choose_popup_entry(int position) {
  const platform::Window level = platform::open_popup_menu();
  ASSERT_TRUE(level);
  const platform::Rect r = platform::popup_menu_entry_rect(level, position);
  const platform::Point at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  platform::input_pointer_move(at);
  platform::input_pointer_down(at);
  platform::input_pointer_up(at);
}

// The buttons of a menu bar, in their order.
inline std::vector<platform::ToolbarButton> bar_buttons(platform::Window bar) {
  std::vector<platform::ToolbarButton> out;
  const auto count = platform::send_message(bar, platform::TB_BUTTONCOUNT, 0, 0);
  for (platform::LResult i = 0; i < count; ++i) {
    platform::ToolbarButton b;
    platform::send_message(bar, platform::TB_GETBUTTON, static_cast<platform::WParam>(i),
                           reinterpret_cast<platform::LParam>(&b));
    out.push_back(b);
  }
  return out;
}

class FormTest : public ControlTreeTest {
 protected:
  void SetUp() override {
    ControlTreeTest::SetUp();
    demo::heard().clear();
    platform::answer_message_boxes_at_once(platform::IDOK);
  }
  void TearDown() override {
    demo::heard().clear();
    ControlTreeTest::TearDown();
    platform::registry::delete_value(platform::registry::Root::current_user, u"Software\\Tarn", u"Flicker");
  }

  void load_demo() { skin.load(demo_skin_path(), Size{480, 640}); }

  static std::vector<std::string> take_heard() { return std::exchange(demo::heard(), {}); }

  // Input at screen points, handed to whatever window is there.
  static void tap_screen(Point p) {
    platform::input_pointer_down(p);
    pump();
    platform::input_pointer_up(p);
    pump();
    platform::advance_tick_count(1000);
  }
  static Point centre_of(const Rect& r) { return Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Where a control of a form lies on the screen.
  static Point on_screen(const rirezar::Form& form, const Control& control) {
    const Rect r = control.rect();
    return platform::client_to_screen(form.window(), centre_of(r));
  }
};

}  // namespace ui_test
