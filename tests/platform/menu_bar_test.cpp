/*
 * Drives menu bars through taps and toolbar messages on a 480 by 640 screen and checks what
 * reaches the form that owns them. Each test starts with two registered templates and a fresh
 * form; a bar is made from a module and a template id, its buttons are found by index, and the
 * form's message log shows the commands sent. A drop-down runs a loop of its own, so the steps for
 * it are queued before the tap that opens it.
 */
#include <gtest/gtest.h>

#include "platform/shell/menu_bar.h"
#include "tests/platform/screen_test_support.h"

namespace platform {
namespace {

using namespace testing_support;

// The program's bars: a newer shell's two soft buttons, 40000 plain and
// 40001 dropping down "New" (40002), and an older shell's toolbar.
void register_templates() {
  MenuBarTemplate soft;
  soft.layout = MenuBarTemplate::Layout::soft_keys;
  soft.buttons.push_back({ToolbarButton{-2, 40000, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, u""}, {}});
  soft.buttons.push_back({ToolbarButton{-2, 40001, TBSTATE_ENABLED, TBSTYLE_DROPDOWN | TBSTYLE_NO_DROPDOWN_ARROW, 0,
                                        u"Menu"},
                          {{u"New", 40002}}});
  register_menu_bar_template(program_module(), 1121, soft);
  MenuBarTemplate toolbar;
  toolbar.layout = MenuBarTemplate::Layout::toolbar;
  toolbar.buttons.push_back({ToolbarButton{-2, 40011, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, 0, u"Empty"}, {}});
  register_menu_bar_template(program_module(), 121, toolbar);
}

class MenuBar : public DeviceScreenTest {
 protected:
  void SetUp() override {
    DeviceScreenTest::SetUp();
    register_templates();
    // The form reaches down to 640, so the bar lies over its lowest 52 rows, 588 to 640.
    form = make_form(Rect{0, 52, 480, 640});
  }
  // A failed creation is reported here without stopping the test, and info.bar is returned either
  // way.
  Window make_bar(uint32_t id) {
    MenuBarInfo info;
    info.parent = form;
    info.toolbar_id = id;
    info.instance = program_module();
    EXPECT_TRUE(create_menu_bar(info));
    return info.bar;
  }
  Window form;
};

TEST_F(MenuBar, SoftButtonsSendTheirCommandAndADropDownOpensAfterTheMenuInit) {
  const Window bar = make_bar(1121);
  ASSERT_TRUE(bar);
  EXPECT_EQ(get_owner(bar), form);
  EXPECT_EQ(get_window_rect(bar), (Rect{0, 640 - 52, 480, 640}));
  EXPECT_EQ(send_message(bar, TB_BUTTONCOUNT, 0, 0), 2);
  ToolbarButtonInfo caption{TBIF_TEXT | TBIF_STATE | TBIF_COMMAND, 40000, -2, TBSTATE_ENABLED, 0, 0, u"Record"};
  // 0 is success here; an id that no button carries gives -1, as the next call shows.
  EXPECT_EQ(send_message(bar, TB_SETBUTTONINFO, 40000, reinterpret_cast<LParam>(&caption)), 0);
  EXPECT_EQ(send_message(bar, TB_SETBUTTONINFO, 12345, reinterpret_cast<LParam>(&caption)), -1);

  tap(centre_of(menu_bar_button_rect(bar, 0)));
  pump();
  ASSERT_EQ(logged(WM_COMMAND).size(), 1u);
  EXPECT_EQ(logged(WM_COMMAND)[0].wparam, 40000u);
  EXPECT_EQ(get_active_window(), form);

  // The form fills the drop-down when it is told; the menu shows after.
  bool menu_open_at_init = true;
  // The flag starts true so that the test also fails if this never runs. The low word of lparam is
  // the command of the button pressed, not a menu position.
  scripts().on_init_menu = [&](Menu menu, LParam lparam) {
    if ((lparam & 0xFFFF) != 40001) return;
    menu_open_at_init = open_popup_menu() != Window{};
    while (delete_menu(menu, 0, MF_BYPOSITION)) {
    }
    append_menu(menu, MF_STRING, 101, u"Play");
    append_menu(menu, MF_STRING, 102, u"Delete");
  };
  // Without this the first button's WM_COMMAND would still be counted below.
  message_log().clear();
  act_inside_next_loop(form, [] {
    const Window level = open_popup_menu();
    ASSERT_TRUE(level);
    EXPECT_EQ(get_window_rect(level).bottom, 640 - 52);  // above the bar
    // Entry 1 is Delete, 102, which is there only because the form refilled the menu.
    tap(centre_of(popup_menu_entry_rect(level, 1)));
  });
  tap(centre_of(menu_bar_button_rect(bar, 1)));
  pump();
  EXPECT_FALSE(menu_open_at_init);
  const auto init = logged(WM_INITMENUPOPUP);
  ASSERT_FALSE(init.empty());
  EXPECT_EQ(init[0].lparam & 0xFFFF, 40001);
  ASSERT_EQ(logged(WM_COMMAND).size(), 1u);
  EXPECT_EQ(logged(WM_COMMAND)[0].wparam, 102u);
}

TEST_F(MenuBar, ToolbarButtonsAreLaidOutInOrderAndDisabledOnesDoNothing) {
  const Window bar = make_bar(121);
  // As the program resets its bar: every button out, its own in.
  while (send_message(bar, TB_BUTTONCOUNT, 0, 0) > 0) send_message(bar, TB_DELETEBUTTON, 0, 0);
  // The separator takes an index of its own, so Play is button 2. Its state lacks TBSTATE_ENABLED,
  // which makes it the disabled one.
  const ToolbarButton buttons[] = {{-2, 100, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, 0, u"Record"},
                                   {-2, 0, 0, TBSTYLE_SEP, 0, u""},
                                   {-2, 101, 0, TBSTYLE_AUTOSIZE, 0, u"Play"}};
  for (int i = 0; i < 3; ++i) send_message(bar, TB_INSERTBUTTON, i, reinterpret_cast<LParam>(&buttons[i]));
  ToolbarButton read;
  ASSERT_EQ(send_message(bar, TB_GETBUTTON, 2, reinterpret_cast<LParam>(&read)), 1);
  EXPECT_EQ(read.text, u"Play");
  const Rect record = menu_bar_button_rect(bar, 0), play = menu_bar_button_rect(bar, 2);
  EXPECT_GT(play.left, record.right);  // the separator keeps them apart
  // Play is tapped first and must send nothing, so the single command logged below is Record's
  // 100.
  tap(centre_of(play));
  tap(centre_of(record));
  pump();
  ASSERT_EQ(logged(WM_COMMAND).size(), 1u);
  EXPECT_EQ(logged(WM_COMMAND)[0].wparam, 100u);
  // The bar shows on the screen in front of the form.
  EXPECT_EQ(colour_of(compose_screen().pixel(470, 630)), rgb(0, 48, 120));
}

TEST_F(MenuBar, IsMadeOnlyFromATemplateForATopLevelWindowAndGoesWithIt) {
  MenuBarInfo info;
  info.parent = form;
  info.toolbar_id = 999;
  info.instance = program_module();
  EXPECT_FALSE(create_menu_bar(info));
  EXPECT_FALSE(info.bar);
  info.toolbar_id = 18100;  // the system's, asked of the program
  EXPECT_FALSE(create_menu_bar(info));
  // Templates are looked up by module and id together: 18100 fails for the program and works for
  // this library.
  info.instance = load_library(u"TAPRES.DLL");
  EXPECT_TRUE(create_menu_bar(info));
  EXPECT_FALSE(load_library(u"other.dll"));

  const Window bar = make_bar(1121);
  ToolbarButton drop;
  send_message(bar, TB_GETBUTTON, 1, reinterpret_cast<LParam>(&drop));
  // The data of a drop-down button holds the id of its menu.
  const Menu menu{static_cast<uint32_t>(drop.data)};
  EXPECT_EQ(menu_entry(menu, 0)->label, u"New");
  destroy_window(form);
  EXPECT_FALSE(is_window(bar));
  EXPECT_FALSE(is_menu(menu));
}

}  // namespace
}  // namespace platform
