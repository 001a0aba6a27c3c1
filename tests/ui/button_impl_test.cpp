// What a skinned button becomes by its Action on each kind of device and
// shell, checked through what the shell shows: whether the button is drawn,
// which soft key or bar button stands for it, the OK button on the top bar
// and the window's title; and what tapping those does.

#include "platform/shell/menu_bar.h"
#include "platform/shell/menu_store.h"
#include "platform/shell/shell_chrome.h"
#include "platform/shell/top_bar.h"
#include "tests/ui/button_test_support.h"
#include "tests/ui/form_test_support.h"
#include "ui/control_button.h"
#include "ui/control_check_box.h"
#include "ui/control_frame.h"
#include "ui/control_menu_main.h"
#include "ui/control_picture.h"

namespace ui_test {
namespace {

using rirezar::ControlButton;
using rirezar::Form;

enum class Shell { older, newer, smartphone };
const char* shell_name(Shell shell) {
  return shell == Shell::older ? "older Pocket PC shell" : shell == Shell::newer ? "newer Pocket PC shell" : "Smartphone";
}

void play(Shell shell) {
  platform::DeviceDescription d;
  d.platform_type = shell == Shell::smartphone ? u"SmartPhone" : u"PocketPC";
  d.os_major_version = shell == Shell::older ? 4 : 5;
  as_device(d);
}

std::string form_with(const std::string& controls) {
  return "version \"v\"\nresolution 480 640\nform \"FormAction\" {\n  point Size 480 586\n  int StartPosition 4\n"
         "  control \"menu\" { }\n" +
         controls + "}\n";
}

std::string button(const std::string& id, const std::string& action, int32_t y = 10) {
  return "  control \"" + id + "\" { point Position 10 " + std::to_string(y) +
         " point Size 100 40 text Text \"Go " + id + "\" text Action \"" + action + "\" " + whole_picture("Normal", "n") +
         "}\n";
}

// A form of the test skin with its menu bar, shown in front.
class ActionForm : public Form {
 public:
  ActionForm(rirezar::Properties& skin, rirezar::Listener* listener)
      : Form(nullptr, &skin, u"FormAction", listener), menu(*this, u"menu", PropertySource::own_section) {}
  rirezar::ControlMenuMain menu;
};

class ButtonImplTest : public FormTest {
 protected:
  void load_skin(const std::string& controls) {
    skin.load(write_test_skin(form_with(controls), one_colour_pictures({{"n", 0x3050A0}})), Size{480, 640});
  }
  static void bring_forward(Form& form) {
    form.show(true);
    platform::set_foreground_window(form.window());
    pump();
    platform::refresh_top_bar();
  }
  // The captions of the bar's buttons, joined: on the newer Pocket PC
  // shell and a Smartphone the left and the right soft key. The bar is
  // brought up to date first, as the form's next message would.
  static std::string captions(Form& form) {
    if (form.menu_impl()) form.menu_impl()->show_menu(form);
    std::string out;
    for (const platform::ToolbarButton& b : bar_buttons(platform::menu_bar_of(form.window()))) out += "[" + platform::to_utf8(b.text) + "]";
    return out;
  }
  static void tap_bar_button(const Form& form, int index) {
    tap_screen(centre_of(platform::menu_bar_button_rect(platform::menu_bar_of(form.window()), index)));
  }
};

TEST_F(ButtonImplTest, EveryActionOnEveryShellIsDrawnListedAndAnsweredAsItsDeviceShowsIt) {
  // What the shell shows for one button "b" with its text "Go b": drawn and
  // focusable on the form; the captions of the bar's buttons (soft keys);
  // the OK button on the top bar; the window's title. Tapping the soft
  // key that names it, or the OK button, clicks it; a close button's click
  // closes the form.
  struct Expected {
    bool drawn, focusable;
    const char* bar;
    bool ok;
    bool titled;
  };
  const Expected plain{true, true, "[][]", false, false};
  const Expected hidden{false, false, "[][]", false, false};
  const Expected none_older{true, true, "", false, false};
  const Expected hidden_older{false, false, "", false, false};
  const Expected right_entry{false, false, "[][Go b]", false, false};
  const Expected left_entry{false, false, "[Go b][]", false, false};
  const Expected title{false, false, "[][]", false, true};
  const Expected title_older{false, false, "", false, true};
  struct Case {
    const char* action;
    Expected older, newer, smartphone;
  } const cases[] = {
      {"NOTHING", none_older, plain, right_entry},
      {"SOMETHING ELSE", none_older, plain, right_entry},
      {"CAPTION", title_older, title, title},
      {"BORDER_LEFT", hidden_older, hidden, hidden},
      {"BORDER_RIGHT", hidden_older, hidden, hidden},
      {"BORDER_BOTTOM", hidden_older, hidden, hidden},
      {"BORDER_TOP", hidden_older, hidden, hidden},
      {"CORNER_BOTTOM_LEFT", hidden_older, hidden, hidden},
      {"CORNER_BOTTOM_RIGHT", hidden_older, hidden, hidden},
      {"CORNER_TOP_LEFT", hidden_older, hidden, hidden},
      {"CORNER_TOP_RIGHT", hidden_older, hidden, hidden},
      {"BUTTON_CLOSE", none_older, plain, right_entry},
      {"BUTTON_MINIMIZE", none_older, plain, hidden},
      {"BUTTON_MAXIMIZE", none_older, plain, hidden},
      {"BUTTON_SYSMENU", hidden_older, hidden, hidden},
      {"BUTTON_OK", {false, false, "", true, false}, {false, false, "[Go b][]", true, false}, left_entry},
      {"BUTTON_CANCEL", none_older, {true, true, "[][Go b]", false, false}, right_entry},
      {"BUTTON_YES", {true, true, "", true, false}, {true, true, "[Go b][]", true, false}, left_entry},
      {"BUTTON_NO_MENU", none_older, plain, plain},
  };
  set_logging(true);
  for (const Case& c : cases) {
    for (Shell shell : {Shell::older, Shell::newer, Shell::smartphone}) {
      const Expected& e = shell == Shell::older ? c.older : shell == Shell::newer ? c.newer : c.smartphone;
      const std::string what = std::string(c.action) + " on the " + shell_name(shell);
      const size_t log_before = log_text().size();
      play(shell);
      load_skin(button("b", c.action));
      Heard heard;
      ActionForm form(skin, &heard);
      ControlButton b(form, u"b", PropertySource::own_section);
      bring_forward(form);
      EXPECT_EQ(b.impl().drawn(), e.drawn) << what;
      EXPECT_EQ(b.wants_focus(), e.focusable) << what;
      EXPECT_EQ(b.hit_test(Point{20, 20}), e.drawn) << what;
      const Point painted = platform::client_to_screen(form.window(), Point{20, 20});
      EXPECT_EQ(platform::colour_of(platform::compose_screen().pixel(painted.x, painted.y)) == platform::rgb(0x30, 0x50, 0xA0),
                e.drawn)
          << what;
      EXPECT_EQ(captions(form), e.bar) << what;
      EXPECT_EQ(platform::has_done_button(form.window()), e.ok) << what;
      EXPECT_EQ(platform::get_window_text(form.window()) == u"Go b", e.titled) << what;

      const std::string bar = e.bar;
      const bool closes = std::string(c.action) == "BUTTON_CLOSE";
      if (bar == "[Go b][]" || bar == "[][Go b]") {
        tap_bar_button(form, bar == "[Go b][]" ? 0 : 1);
        EXPECT_EQ(heard.take(), (std::vector<std::string>{"click b"})) << what << ", its soft key";
      }
      if (e.ok) {
        platform::refresh_top_bar();
        tap_screen(centre_of(platform::top_bar_ok_button()));
        EXPECT_EQ(heard.take(), (std::vector<std::string>{"click b"})) << what << ", the OK button";
      }
      if (closes && e.drawn) {
        tap_screen(platform::client_to_screen(form.window(), Point{20, 20}));
        pump();
        EXPECT_EQ(heard.take(), (std::vector<std::string>{"state b", "state b", "click b"})) << what;
      }
      const std::string log = log_text().substr(log_before);
      if (closes) {
        EXPECT_FALSE(platform::is_window_visible(form.window())) << what << " closes its form";
        EXPECT_NE(log.find(shell == Shell::smartphone ? "ControlButtonCloseSmartphone WM_CLOSE sent\n"
                                                      : "ControlButtonImplClosePocket WM_CLOSE sent\n"),
                  std::string::npos)
            << what;
      }
      if (e.ok) {
        EXPECT_NE(log.find(std::string("ControlButtonImplOKPocket solid=") + (e.drawn ? "1" : "0") + "\n"),
                  std::string::npos)
            << what;
      }
    }
  }
  set_logging(false);
}

TEST_F(ButtonImplTest, AHiddenEntryLeavesTheMenuADisabledOneIsGreyAndCheckBoxesCarryTheirMark) {
  play(Shell::smartphone);
  load_skin(button("a", "NOTHING", 10) + button("b", "NOTHING", 60) + button("c", "NOTHING", 110));
  Heard heard;
  ActionForm form(skin, &heard);
  ControlButton a(form, u"a", PropertySource::own_section), b(form, u"b", PropertySource::own_section);
  rirezar::ControlCheckBox c(form, u"c", PropertySource::own_section);
  bring_forward(form);
  EXPECT_EQ(captions(form), "[][Menu]");
  b.set_enabled(false);
  c.set_checked(true);
  rirezar::MenuItem right(u"#FakeId#", u"");
  form.menu_manager().build_right_menu(right);
  ASSERT_EQ(right.children.size(), 3u);
  EXPECT_TRUE(right[0].enabled);
  EXPECT_FALSE(right[1].enabled);
  EXPECT_TRUE(right[2].checked);
  heard.take();

  // Chosen from the soft key's menu, an entry clicks its button; a check
  // box turns over first.
  const Point right_key =
      centre_of(platform::menu_bar_button_rect(platform::menu_bar_of(form.window()), 1));
  platform::input_pointer_down(right_key);
  pump();
  Steps steps;
  steps.when_idle([&] {
    const platform::Window menu = platform::open_popup_menu();
    ASSERT_TRUE(menu);
    const Point at = centre_of(platform::popup_menu_entry_rect(menu, 2));
    platform::input_pointer_move(at);
    platform::input_pointer_down(at);
    platform::input_pointer_up(at);
  });
  platform::input_pointer_up(right_key);
  pump();
  EXPECT_FALSE(c.is_checked());
  EXPECT_EQ(heard.take(), (std::vector<std::string>{"selection c", "click c"}));

  // Hidden, "a" leaves; shown again, it comes back behind the entries of
  // the same order.
  a.set_visible(false);
  c.set_visible(false);
  pump();
  EXPECT_EQ(captions(form), "[][Go b]");
  tap_bar_button(form, 1);
  EXPECT_EQ(heard.take(), (std::vector<std::string>{})) << "a disabled key does nothing";
  a.set_visible(true);
  pump();
  rirezar::MenuItem again(u"#FakeId#", u"");
  form.menu_manager().build_right_menu(again);
  ASSERT_EQ(again.children.size(), 2u);
  EXPECT_EQ(again[1].command, u"a");
}

TEST_F(ButtonImplTest, TheImplementationIsChosenAgainWhenTheFocusWishChangesAndItsShellButtonGoesWithIt) {
  play(Shell::older);
  load_skin(button("ok", "BUTTON_OK") + button("plain", "NOTHING", 60));
  {
    ActionForm form(skin, nullptr);
    {
      ControlButton ok(form, u"ok", PropertySource::own_section);
      bring_forward(form);
      EXPECT_TRUE(platform::has_done_button(form.window()));
    }
    EXPECT_FALSE(platform::has_done_button(form.window())) << "the OK button goes with its button";
  }
  play(Shell::smartphone);
  load_skin(button("plain", "NOTHING", 60) + button("picture", "NOTHING", 110));
  ActionForm form(skin, nullptr);
  ControlButton plain(form, u"plain", PropertySource::own_section);
  rirezar::ControlPicture picture(form, u"picture", PropertySource::own_section);  // never a soft key
  bring_forward(form);
  EXPECT_EQ(captions(form), "[][Go plain]");
  // Not wanting the focus, an ordinary Smartphone button is drawn instead
  // of being a soft key, and takes no focus.
  plain.set_want_focus(false);
  pump();
  EXPECT_EQ(captions(form), "[][]");
  EXPECT_TRUE(plain.impl().drawn());
  EXPECT_FALSE(plain.wants_focus());
  plain.set_want_focus(true);
  pump();
  EXPECT_EQ(captions(form), "[][Go plain]");
}

TEST_F(ButtonImplTest, ACaptionFollowsEveryTextAndOnASmartphoneTellsTheTray) {
  for (Shell shell : {Shell::newer, Shell::smartphone}) {
    play(shell);
    set_logging(true);
    load_skin(button("title", "CAPTION"));
    ActionForm form(skin, nullptr);
    ControlButton title(form, u"title", PropertySource::own_section);
    bring_forward(form);
    EXPECT_EQ(platform::get_window_text(form.window()), u"Go title") << shell_name(shell);
    const size_t before = log_text().size();
    title.set_text(u"Later");
    EXPECT_EQ(platform::get_window_text(form.window()), u"Later") << shell_name(shell);
    pump();
    const std::string log = log_text().substr(before);
    if (shell == Shell::smartphone) {
      EXPECT_NE(log.find("Setting gext of hwnd=" + std::to_string(form.window().id) + " to {Later\n"), std::string::npos)
          << log;
      // The tray read the new title.
      EXPECT_NE(platform::top_bar_window(), platform::Window{});
    } else {
      EXPECT_EQ(log.find("Setting gext"), std::string::npos);
    }
    set_logging(false);
  }
}

TEST_F(ButtonImplTest, AutomaticControlsComeFromTheFormSectionAndLeaveItsMenusBeforeTheFormGoes) {
  play(Shell::smartphone);
  load_skin("  auto \"go\" \"Auto.Button\"\n  auto \"note\" \"Auto.Frame\"\n  auto \"pic\" \"Auto.Picture\"\n"
            "  auto \"odd\" \"Auto.Gauge\"\n" +
            button("go", "NOTHING") + "  control \"note\" { text Text \"a note\" }\n  control \"pic\" { }\n");
  Heard heard;
  {
    ActionForm form(skin, &heard);
    EXPECT_NE(dynamic_cast<ControlButton*>(form.find_control(u"go")), nullptr);
    EXPECT_NE(dynamic_cast<rirezar::ControlFrame*>(form.find_control(u"note")), nullptr);
    EXPECT_NE(dynamic_cast<rirezar::ControlPicture*>(form.find_control(u"pic")), nullptr);
    EXPECT_EQ(form.find_control(u"odd"), nullptr) << "a kind the framework does not make";
    bring_forward(form);
    EXPECT_EQ(captions(form), "[][Go go]");
    tap_bar_button(form, 1);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"click go"}));
    // Made again on reload, the button is still one entry.
    form.reload();
    pump();
    EXPECT_EQ(form.menu_manager().items().size(), 1u);
    EXPECT_EQ(captions(form), "[][Go go]");
  }
  // The form went whole: its automatic button left the menus while the
  // form was still there.
  EXPECT_TRUE(heard.take().empty());
}

}  // namespace
}  // namespace ui_test
