// The hardware buttons screen over a registry store of the sandbox: the
// buttons that run the recorder start checked, a tap or Enter changes a
// row's mark and clears the others, OK writes the choice with the button's
// own command kept in "ResetCmd" and put back when released, and Cancel
// writes nothing.

#include "recorder/screens/form_buttons.h"

#include <map>

#include "base/registry_path.h"
#include "platform/registry/registry_store.h"
#include "recorder/screens/screens.h"
#include "tests/recorder/screens/screens_test_support.h"

namespace screens_test {
namespace {

namespace reg = platform::registry;

const std::u16string kKeys = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

struct Button {
  std::u16string command;
  std::u16string reset;
  friend bool operator==(const Button&, const Button&) = default;
};

class FormButtonsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    reg::delete_key(reg::Root::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys");
  }

  void button(const std::u16string& subkey, const std::u16string& name, const std::u16string& command,
              const std::u16string& reset = u"") {
    const std::u16string key = kKeys + u"\\" + subkey;
    os::registry_write_text(key, u"Name", name);
    os::registry_write_text(key, u"", command);
    if (!reset.empty()) os::registry_write_text(key, u"ResetCmd", reset);
  }
  static std::map<std::u16string, Button> store() {
    std::map<std::u16string, Button> buttons;
    for (const std::u16string& subkey : os::registry_list_subkeys(kKeys)) {
      Button b;
      os::registry_read_text(kKeys + u"\\" + subkey, u"", b.command);
      os::registry_read_text(kKeys + u"\\" + subkey, u"ResetCmd", b.reset);
      buttons[subkey] = b;
    }
    return buttons;
  }

  static FormButtons::ListButtons& list_of(rirezar::Form& screen) {
    auto* list = dynamic_cast<FormButtons::ListButtons*>(screen.find_control(u"lstButtons"));
    EXPECT_NE(list, nullptr);
    return *list;
  }
  static std::vector<bool> marks(rirezar::Form& screen) {
    std::vector<bool> out;
    for (const os::HardwareKey& key : list_of(screen).items()) out.push_back(key.assigned);
    return out;
  }
  static void tap_row(rirezar::Form& screen, int32_t row) {
    FormButtons::ListButtons& list = list_of(screen);
    const rirezar::Point corner = list.cell_origin(-1, row);
    tap_screen(platform::client_to_screen(
        screen.window(), rirezar::Point{corner.x + list.painter().size().width / 2, corner.y + list.item_height() / 2}));
  }

  const std::u16string recorder_ = os::recorder_button_command();
};

TEST_F(FormButtonsTest, TheChoiceIsWrittenOnOkAndTheOldCommandComesBackWhenReleased) {
  button(u"40C1", u"Camera", u"camera");
  button(u"40C2", u"Calendar", recorder_, u"calendar");
  button(u"40C3", u"Contacts", recorder_, u"contacts");
  {
    ui_test::Steps steps;
    steps.when_idle([&] {
      rirezar::Form& screen = current();
      // Sorted by name; both of the recorder's are checked, and the last of
      // them selected.
      EXPECT_EQ(marks(screen), (std::vector<bool>{true, false, true}));
      EXPECT_EQ(list_of(screen).get_selected_row(), 2);
      keep_screen("buttons");
      tap_row(screen, 1);
      EXPECT_EQ(marks(screen), (std::vector<bool>{false, true, false}));
      tap_control(screen, u"btnOk");
    });
    show_buttons(main_form(), document());
    EXPECT_TRUE(steps.done());
  }
  EXPECT_EQ(store(), (std::map<std::u16string, Button>{{u"40C1", {recorder_, u"camera"}},
                                                       {u"40C2", {u"calendar", recorder_}},
                                                       {u"40C3", {u"contacts", recorder_}}}));

  // Released again by Enter on its row: the camera's command comes back.
  {
    ui_test::Steps steps;
    steps.when_idle([&] {
      rirezar::Form& screen = current();
      EXPECT_EQ(list_of(screen).get_selected_row(), 1);
      // The screen's own loop takes the key, as from the device.
      platform::set_focus(screen.window());
      platform::input_key(platform::VK_RETURN, u'\r');
      steps.then([&] {
        EXPECT_EQ(marks(current()), (std::vector<bool>{false, false, false}));
        tap_control(current(), u"btnOk");
      });
    });
    show_buttons(main_form(), document());
    EXPECT_TRUE(steps.done());
  }
  EXPECT_EQ(store()[u"40C1"], (Button{u"camera", recorder_}));
}

TEST_F(FormButtonsTest, CancelAndAnUnchangedOkWriteNothing) {
  button(u"40C1", u"Camera", u"camera", u"before");
  button(u"40C2", u"Calendar", recorder_, u"calendar");
  const auto before = store();
  for (const char16_t* end : {u"btnCancel", u"btnOk"}) {
    ui_test::Steps steps;
    steps.when_idle([&] {
      rirezar::Form& screen = current();
      if (std::u16string(end) == u"btnCancel") {
        tap_row(screen, 1);
        tap_row(screen, 0);
      }
      tap_control(screen, end);
    });
    show_buttons(main_form(), document());
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(store(), before) << platform::to_utf8(end);
  }
}

}  // namespace
}  // namespace screens_test
