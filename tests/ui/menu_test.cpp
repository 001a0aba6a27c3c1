// Menus and soft keys of the demonstration form under each shell, by tap,
// by the hardware keys and by the menu manager's rules.
#include "platform/shell/menu_bar.h"
#include "platform/shell/menu_store.h"
#include "platform/shell/shell_chrome.h"
#include "tests/ui/form_test_support.h"
#include "ui/menu_bar_resources.h"
#include "ui/menu_manager_impl_smartphone.h"
#include "ui/popup_menu.h"

namespace ui_test {
namespace {

using demo::DemoForm;
using rirezar::MenuItem;
using rirezar::MenuManager;

// An entry of the menu manager with a fixed description.
struct Entry : MenuManager::Item {
  Entry(std::u16string command, std::u16string name, int32_t order, bool submenu = false)
      : command(std::move(command)), name(std::move(name)), order(order), submenu(submenu) {}
  MenuItem describe() const override { return MenuItem(command, command); }
  bool is_submenu() const override { return submenu; }
  std::u16string get_menu_name() const override { return name; }
  int32_t get_order() const override { return order; }
  std::u16string command, name;
  int32_t order;
  bool submenu;
};

std::vector<std::u16string> commands_of(const MenuItem& menu) {
  std::vector<std::u16string> out;
  for (const MenuItem& c : menu.children) out.push_back(c.command + (c.separator_after ? u"|" : u""));
  return out;
}

class MenuTest : public FormTest {
 protected:
  void TearDown() override {
    rirezar::forget_toolbar_bitmaps();
    FormTest::TearDown();
  }
  // The bar of the form, and where its buttons are.
  static platform::Window bar_of(const rirezar::Form& form) { return platform::menu_bar_of(form.window()); }
  static std::vector<platform::ToolbarButton> buttons_of(platform::Window bar) { return bar_buttons(bar); }
  static void tap_button(platform::Window bar, int index) {
    tap_screen(centre_of(platform::menu_bar_button_rect(bar, index)));
  }
  // Chooses an entry of the menu open now, by its place.
  static void choose(int position) { choose_popup_entry(position); }
};

TEST_F(MenuTest, EntriesKeepTheirOrderAndEqualOrdersTheirRegistrationEvenAfterHideAndShow) {
  load_demo();
  DemoForm form(skin);
  rirezar::MenuMainButton a(form, u"A", u"A", 5, u""), b(form, u"B", u"B", 5, u""), c(form, u"C", u"C", 1, u"");
  auto order = [&] {
    std::vector<std::u16string> ids;
    for (const MenuManager::Item* item : form.menu_manager().items()) ids.push_back(item->describe().command);
    return ids;
  };
  EXPECT_EQ(order(), (std::vector<std::u16string>{u"C", u"A", u"B", u"Record", u"More"}));
  a.set_visible(false);
  EXPECT_EQ(order(), (std::vector<std::u16string>{u"C", u"B", u"Record", u"More"}));
  a.set_visible(true);
  EXPECT_EQ(order(), (std::vector<std::u16string>{u"C", u"B", u"A", u"Record", u"More"}));
}

TEST_F(MenuTest, SoftKeysCollectTheirEntriesByMenuName) {
  load_demo();
  DemoForm form(skin);
  MenuManager menus(form);
  struct Case {
    std::vector<Entry> entries;
    std::vector<std::u16string> left, right;
    std::u16string left_text, right_text, left_command, right_command;
  };
  const std::u16string ok = rirezar::menu_name::left_soft_key, menu = rirezar::menu_name::right_soft_key,
                       tab = rirezar::menu_name::tab;
  const Case cases[] = {
      // Nothing: empty keys.
      {{}, {}, {}, u"", u"", u"#FakeId#", u"#FakeId#"},
      // One entry: the key is the entry itself.
      {{{u"Save", ok, 1}}, {}, {}, u"Save", u"", u"Save", u"#FakeId#"},
      // More: a menu with the key's language text.
      {{{u"Save", ok, 1}, {u"Send", ok, 2}, {u"Own", u"", 3}, {u"Sub", menu, 4}},
       {u"Save", u"Send"},
       {u"Own", u"Sub"},
       u"Action",
       u"Menu",
       u"#FakeId#",
       u"#FakeId#"},
      // Entries of their own come first, then the menu's, the tab's last
      // between separators; equal orders by registration.
      {{{u"Tab", tab, 0}, {u"M", menu, 0}, {u"X", u"x", 9}, {u"Y", u"y", 0}},
       {},
       {u"Y", u"X", u"M|", u"Tab|"},
       u"",
       u"Menu",
       u"#FakeId#",
       u"#FakeId#"},
  };
  for (const Case& c : cases) {
    std::vector<Entry> entries = c.entries;
    for (Entry& e : entries) menus.add_item(&e);
    MenuItem left(u"#FakeId#", u""), right(u"#FakeId#", u"");
    menus.build_left_menu(left);
    menus.build_right_menu(right);
    EXPECT_EQ(commands_of(left), c.left);
    EXPECT_EQ(commands_of(right), c.right);
    EXPECT_EQ(left.text, c.left_text);
    EXPECT_EQ(right.text, c.right_text);
    EXPECT_EQ(left.command, c.left_command);
    EXPECT_EQ(right.command, c.right_command);
    for (Entry& e : entries) menus.remove_item(&e);
  }
}

TEST_F(MenuTest, ASubmenuUnderTheMenuKeySpreadsItsEntriesAndCaptionsTheKey) {
  load_demo();
  DemoForm form(skin);
  MenuItem right(u"#FakeId#", u"");
  form.menu_manager().build_right_menu(right);
  // "More" is under the menu key: its entries, filled as it opens, stand in
  // the key's menu, which takes its caption.
  EXPECT_EQ(commands_of(right), (std::vector<std::u16string>{u"Dialog", u"Level|", u"Stop"}));
  EXPECT_EQ(right.text, u"More");
  EXPECT_EQ(right[1].children.size(), 2u);
  EXPECT_EQ(right[0].listener, &form.more) << "the submenu's listener is every entry's";
  // Under its own name it stays one cascading entry.
  rirezar::MenuMainSubMenu own(form, u"Own", u"Own", 30, u"");
  own.set_visible(true);
  MenuItem again(u"#FakeId#", u"");
  form.menu_manager().build_right_menu(again);
  EXPECT_EQ(again[0].command, u"Own");
  EXPECT_EQ(again[0].children.size(), 3u);
  EXPECT_EQ(again.text, u"More");
}

TEST_F(MenuTest, APositionOutsideAMenuEndsTheProgram) {
  MenuItem menu(u"m", u"m");
  menu.children.emplace_back(u"a", u"a");
  const std::string message = fatal_message([&] { (void)menu[1]; });
  os::set_process_end_handler(&abort_on_fatal_error);
  EXPECT_EQ(message.substr(0, message.find('\n')), "Gluck: pos is invalid @ VBCollection::operator[]");
}

TEST_F(MenuTest, NewerPocketPcShellShowsTwoSoftButtonsWithMenus) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  const platform::Window bar = bar_of(form);
  ASSERT_TRUE(bar);
  const auto buttons = buttons_of(bar);
  ASSERT_EQ(buttons.size(), 2u);
  // The one left entry is the key itself ("&" is not drawn on a bar); the
  // right one drops the "More" menu down.
  EXPECT_EQ(buttons[0].text, u"Record");
  EXPECT_EQ(buttons[0].style & platform::TBSTYLE_DROPDOWN, 0u);
  EXPECT_EQ(buttons[1].text, u"More");
  EXPECT_NE(buttons[1].style & platform::TBSTYLE_DROPDOWN, 0u);
  tap_button(bar, 0);
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Record"}));

  // The drop-down keeps "&" in its labels; its second entry cascades, and
  // what is chosen there reaches the form.
  Steps steps;
  steps.when_idle([&] {
    const auto entries = platform::menu_entries(platform::Menu{static_cast<uint32_t>(buttons_of(bar)[1].data)});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].label, u"Open &dialog");
    EXPECT_NE(entries[1].flags & platform::MF_POPUP, 0u);
    EXPECT_NE(entries[2].flags & platform::MF_SEPARATOR, 0u);
    EXPECT_NE(entries[3].flags & platform::MF_GRAYED, 0u);
    choose(1);
    steps.when_idle([&] { choose(1); });
  });
  platform::input_pointer_down(centre_of(platform::menu_bar_button_rect(bar, 1)));
  platform::input_pointer_up(centre_of(platform::menu_bar_button_rect(bar, 1)));
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Quiet"}));
  EXPECT_TRUE(form.quiet);
}

// A soft key whose text changes while the form is shown (a language
// switch, a Pause that becomes Resume) shows the new text on the bar: the
// repaint that the change asks for also rebuilds the bar.
TEST_F(MenuTest, ANewTextOfASoftKeyReachesTheBarOfAShownForm) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  const platform::Window bar = bar_of(form);
  ASSERT_TRUE(bar);
  form.record.set_text(u"Pause");
  pump();
  ASSERT_EQ(buttons_of(bar).size(), 2u);
  EXPECT_EQ(buttons_of(bar)[0].text, u"Pause");
}

// The menu changes without changing the bar (the program's start does so
// several times): a tap held on a soft key meanwhile still gives its
// command.
TEST_F(MenuTest, ATapOnASoftKeyOutlastsAMenuChangeThatLeavesTheBarAsItWas) {
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  const platform::Window bar = bar_of(form);
  ASSERT_TRUE(bar);
  const Point key = centre_of(platform::menu_bar_button_rect(bar, 0));
  platform::input_pointer_down(key);
  pump();
  form.menu_manager().refresh_menu();
  pump();
  platform::input_pointer_up(key);
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Record"}));
}

TEST_F(MenuTest, OlderPocketPcShellShowsOneToolbarButtonPerEntry) {
  platform::DeviceDescription old;
  old.os_major_version = 4;
  as_device(old);
  set_logging(true);
  load_demo();
  DemoForm form(skin);
  form.record.set_enabled(false);
  form.show(true);
  pump();
  const auto buttons = buttons_of(bar_of(form));
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].text, u"Record");
  EXPECT_EQ(buttons[0].state, 0u) << "disabled";
  EXPECT_EQ(buttons[0].command, 100u);
  EXPECT_EQ(buttons[1].text, u"More");
  EXPECT_NE(buttons[1].style & platform::TBSTYLE_DROPDOWN, 0u);
  // The program carries no toolbar pictures.
  const std::string log = log_text();
  EXPECT_NE(log.find("ERROR: LoadBitmap failed\nERROR: Toolbar image failed to load\n"), std::string::npos);
  EXPECT_NE(log.find("wince_bug_resource_id=-1 text=&Record id=Record\n"), std::string::npos);
  set_logging(false);
}

TEST_F(MenuTest, SmartphoneSoftKeysByTapAndByTheirHardwareKeys) {
  as_device(u"SmartPhone");
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  platform::set_foreground_window(form.window());
  const platform::Window bar = bar_of(form);
  ASSERT_TRUE(bar);
  const auto buttons = buttons_of(bar);
  ASSERT_EQ(buttons.size(), 2u);
  // Soft keys show the caption as it is; only the older toolbar drops "&".
  EXPECT_EQ(buttons[0].text, u"&Record");
  EXPECT_EQ(buttons[1].text, u"More");
  tap_button(bar, 0);
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Record"}));
  // The right key opens its menu from the bottom right corner; a dismissed
  // menu sends nothing and leaves no character behind.
  const Point right_key = centre_of(platform::menu_bar_button_rect(bar, 1));
  platform::input_pointer_down(right_key);
  pump();
  Steps steps;
  steps.when_idle([&] {
    const platform::Window level = platform::open_popup_menu();
    ASSERT_TRUE(level);
    EXPECT_EQ(platform::get_window_rect(level).right, 480);
    platform::input_key(platform::VK_ESCAPE, 0x1B);
  });
  platform::input_pointer_up(right_key);
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{}));
  EXPECT_FALSE(platform::open_popup_menu());

  // The hardware keys under the soft keys (F1 and F2 on a keyboard) do
  // what a tap does, and reach no control as keys.
  platform::input_key(platform::VK_TSOFT1, 0);
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Record"}));
  platform::input_key_down(platform::VK_TSOFT2);
  pump();
  Steps by_key;
  by_key.when_idle([&] {
    const platform::Window level = platform::open_popup_menu();
    ASSERT_TRUE(level);
    EXPECT_EQ(platform::get_window_rect(level).right, 480);
    // Its first entry opens the dialog.
    platform::input_key(platform::VK_DOWN, 0);
    platform::input_key(platform::VK_RETURN, u'\r');
  });
  form.before_dialog_loop = [](demo::DemoDialog& dialog) {
    platform::post_message(dialog.window(), platform::WM_CLOSE, 0, 0);
  };
  platform::input_key_up(platform::VK_TSOFT2);
  pump();
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"command Dialog", "dialog closed"}));
  EXPECT_FALSE(platform::open_popup_menu());
}

TEST_F(MenuTest, SmartphoneBackGoesToAnEditBoxOrStepsBackOnlyFromTheMainScreen) {
  as_device(u"SmartPhone");
  load_demo();
  DemoForm form(skin);
  form.show(true);
  pump();
  platform::set_foreground_window(form.window());
  platform::set_focus(form.window());
  form.set_active(true);  // as its loop does
  auto* menus = dynamic_cast<rirezar::MenuManagerImplSmartphone*>(form.menu_impl());
  ASSERT_NE(menus, nullptr);
  const int backs = platform::navigate_back_count();
  platform::input_key_down(platform::VK_ESCAPE);
  pump();
  EXPECT_TRUE(menus->wants_to_go_back());
  EXPECT_EQ(platform::navigate_back_count(), backs) << "only on release";
  platform::input_key_up(platform::VK_ESCAPE);
  pump();
  EXPECT_EQ(platform::navigate_back_count(), backs + 1);
  EXPECT_FALSE(menus->wants_to_go_back());
  // The focused swatch heard the keys first.
  EXPECT_EQ(take_heard(), (std::vector<std::string>{"red key 8", "red key 11"}));

  // On a dialog an unhandled Back does nothing.
  demo::DemoDialog dialog(form, skin);
  platform::move_window(dialog.window(), 90, 150, 300, 200, true);
  dialog.show(true);
  dialog.menu_manager().set_cancel_button(nullptr);
  dialog.menu_impl()->mark_dirty();
  dialog.menu_impl()->show_menu(dialog);
  ASSERT_TRUE(bar_of(dialog));
  platform::set_foreground_window(dialog.window());
  platform::input_key_down(platform::VK_ESCAPE);
  platform::input_key_up(platform::VK_ESCAPE);
  pump();
  EXPECT_EQ(platform::navigate_back_count(), backs + 1);
}

TEST_F(MenuTest, ASixthBarOfOneShellEndsTheProgramAndAGoneFormGivesItsIdBack) {
  load_demo();
  std::vector<std::unique_ptr<DemoForm>> forms;
  for (int i = 0; i < 5; ++i) {
    forms.push_back(std::make_unique<DemoForm>(skin));
    forms.back()->show(true);
    pump();
  }
  EXPECT_TRUE(rirezar::toolbar_id_pool(true).empty());
  DemoForm sixth(skin);
  const std::string message = fatal_message([&] {
    sixth.show(true);
    pump();
  });
  os::set_process_end_handler(&abort_on_fatal_error);
  EXPECT_EQ(message.substr(0, message.find('\n')),
            "Gluck: Add more tolbar ids to the resource file! :) @ ControlMenuMainImpl");
  forms.pop_back();
  EXPECT_EQ(rirezar::toolbar_id_pool(true), (std::vector<uint32_t>{1117}));
  sixth.menu_impl()->mark_dirty();
  sixth.menu_impl()->show_menu(sixth);
  EXPECT_TRUE(bar_of(sixth));
}

// The same form under each device kind and shell, with its menu bar open,
// kept as pictures for a person to look at.
TEST_F(MenuTest, TheDemonstrationFormUnderEveryShellIsKeptAsAPicture) {
  struct Case {
    const char* name;
    const char16_t* type;
    int version;
    int bar_buttons;
  } const cases[] = {{"pocketpc-newer-shell", u"PocketPC", 5, 2},
                     {"pocketpc-older-shell", u"PocketPC", 4, 2},
                     {"smartphone", u"SmartPhone", 5, 2}};
  for (const Case& c : cases) {
    platform::DeviceDescription d;
    d.platform_type = c.type;
    d.os_major_version = c.version;
    as_device(d);
    load_demo();
    DemoForm form(skin);
    form.show(true);
    platform::set_foreground_window(form.window());
    form.set_active(true);
    pump();
    EXPECT_EQ(buttons_of(bar_of(form)).size(), static_cast<size_t>(c.bar_buttons)) << c.name;
    const platform::Bitmap screen = platform::compose_screen();
    EXPECT_EQ(shown(screen, Point{20, 20}), platform::rgb(220, 40, 40)) << c.name;
    EXPECT_TRUE(platform::write_png(screen, artefact(std::string("form-") + c.name + ".png")));
  }
}

}  // namespace
}  // namespace ui_test
