#include "recorder/notes/hardware_key.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/paths.h"
#include "base/registry_path.h"
#include "base/text.h"
#include "platform/gfx/picture.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/desktop_keys.h"
#include "platform/text/utf.h"
#include "tests/recorder/notes/program_standin.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

namespace reg = platform::registry;
using platform::from_utf8;

const std::u16string kKeys = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys";

// An empty name reads the key's default value, which is the button's command. A value that is
// missing gives an empty text.
std::u16string value_of(const std::u16string& subkey, const std::u16string& name) {
  std::u16string value;
  registry_read_text(kKeys + u"\\" + subkey, name, value);
  return value;
}

class HardwareKeyTest : public testing::Test {
 protected:
  // The keys are cleared in the constructor and not in SetUp, because the derived fixture's
  // constructor adds a button that must survive until the test runs.
  HardwareKeyTest() { reg::delete_key(reg::Root::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys"); }

  void button(const std::u16string& subkey, const std::u16string& name, const std::u16string& command,
              const std::u16string& reset = u"") {
    const std::u16string key = kKeys + u"\\" + subkey;
    // An empty name or reset command is left out of the store, so a test can make a button that
    // lacks the value altogether. The command is written even when empty.
    if (!name.empty()) registry_write_text(key, u"Name", name);
    registry_write_text(key, u"", command);
    if (!reset.empty()) registry_write_text(key, u"ResetCmd", reset);
  }

  const std::u16string recorder_ = recorder_button_command();
};

TEST_F(HardwareKeyTest, TheRecorderCommandQuotesTheLauncherBesideTheProgram) {
  // The expected folder is the running program's path up to its last slash. The quotes enclose the
  // launcher alone and leave the argument outside, so a folder with spaces still works.
  EXPECT_EQ(recorder_, u"\"" + sonalin_test::program_file().substr(0, sonalin_test::program_file().rfind(u'/')) +
                           u"/sonalin-commands\" record");
}

TEST_F(HardwareKeyTest, AStoreWithoutButtonsGetsTheDesktopsKeysOnce) {
  std::vector<HardwareKey> keys = read_hardware_keys();
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].name, u"Record key");
  EXPECT_EQ(keys[0].key_path, kKeys + u"\\XF86AudioRecord");
  EXPECT_EQ(keys[1].name, u"Super+Alt+R");
  EXPECT_EQ(keys[1].key_path, kKeys + u"\\<Super><Alt>r");
  for (const HardwareKey& key : keys) {
    EXPECT_EQ(key.command, u"");
    EXPECT_FALSE(key.assigned);
    EXPECT_EQ(key.recorder_command, recorder_);
  }
  // The first read put the two desktop keys in place; reading again must find those and not add
  // them a second time.
  EXPECT_EQ(read_hardware_keys().size(), 2u);

  // A store with buttons of its own is left as it is.
  reg::delete_key(reg::Root::local_machine, u"SOFTWARE\\Microsoft\\Shell\\Keys");
  button(u"40C1", u"Camera", u"camera");
  EXPECT_EQ(read_hardware_keys().size(), 1u);
}

TEST_F(HardwareKeyTest, ButtonsAreSortedByNameWithoutCaseAndTheRecordersAreAssigned) {
  button(u"b", u"beta", u"b-command", u"b-before");
  button(u"A", u"Alpha", u"a-command");
  // The same command in other letter case is the recorder's.
  button(u"c", u"alpha", lower_case(recorder_));
  button(u"d", u"", u"");
  const std::vector<HardwareKey> keys = read_hardware_keys();
  std::vector<std::u16string> names;
  for (const HardwareKey& key : keys) names.push_back(key.name);
  // The buttons were stored as beta, Alpha, alpha and one without a name. Sorting puts the empty
  // name first, and the two that differ only in case stay next to each other, with key A before
  // key c.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"Alpha", u"alpha", u"beta"}));
  EXPECT_EQ(keys[3].command, u"b-command");
  EXPECT_EQ(keys[3].reset_command, u"b-before");
  EXPECT_FALSE(keys[1].assigned);
  EXPECT_TRUE(keys[2].assigned);
}

TEST_F(HardwareKeyTest, AtMostOneButtonIsAssignedAndTheOtherGetsItsCommandBack) {
  button(u"one", u"One", recorder_, u"one-before");
  button(u"two", u"Two", recorder_, u"two-before");
  std::vector<HardwareKey> keys = read_hardware_keys();
  EXPECT_TRUE(keys[0].assigned && keys[1].assigned);
  // Button 0 is assigned, so this toggle releases it, and the other one is released along with it.
  // The second toggle assigns button 0 alone.
  toggle_hardware_key(keys, 0);
  EXPECT_FALSE(keys[0].assigned || keys[1].assigned);
  toggle_hardware_key(keys, 0);
  EXPECT_TRUE(keys[0].assigned);
  EXPECT_FALSE(keys[1].assigned);
  apply_hardware_keys(keys);
  EXPECT_EQ(value_of(u"one", u""), recorder_);
  EXPECT_EQ(value_of(u"one", u"ResetCmd"), u"one-before");
  // The released button has its two values swapped: "two-before" is the command again and the
  // recorder's command moves to ResetCmd. The assigned one is left as it was.
  EXPECT_EQ(value_of(u"two", u""), u"two-before");
  EXPECT_EQ(value_of(u"two", u"ResetCmd"), recorder_);
}

TEST_F(HardwareKeyTest, AButtonGivenToTheRecorderAndReleasedRunsItsOwnCommandAgain) {
  button(u"cam", u"Camera", u"/usr/bin/camera --now");
  std::vector<HardwareKey> keys = read_hardware_keys();
  toggle_hardware_key(keys, 0);
  apply_hardware_keys(keys);
  EXPECT_EQ(value_of(u"cam", u""), recorder_);
  EXPECT_EQ(value_of(u"cam", u"ResetCmd"), u"/usr/bin/camera --now");

  // Reading afresh makes the release depend only on what was stored. The camera's command must
  // therefore have been kept in ResetCmd, or it would be lost here.
  keys = read_hardware_keys();
  ASSERT_TRUE(keys[0].assigned);
  toggle_hardware_key(keys, 0);
  apply_hardware_keys(keys);
  EXPECT_EQ(value_of(u"cam", u""), u"/usr/bin/camera --now");
  EXPECT_EQ(value_of(u"cam", u"ResetCmd"), recorder_);
}

TEST_F(HardwareKeyTest, AnIconIsTheFileBeforeTheLastCommaOrTheWholeText) {
  const std::string folder = sonalin_test::make_temp_folder("icons");
  platform::Bitmap picture(8, 8);
  ASSERT_TRUE(platform::write_png(picture, folder + "/camera.png"));
  ASSERT_TRUE(platform::write_png(picture, folder + "/a,b.png"));
  // The buttons are named 1 to 4 so that sorting keeps them at indexes 0 to 3. For the first,
  // cutting at the last comma gives camera.png. For the second the cut would give a file that does
  // not exist, so the whole text is used. The third names no existing file either way, and the
  // fourth has no Icon value.
  button(u"1", u"1", u"");
  registry_write_text(kKeys + u"\\1", u"Icon", from_utf8(folder) + u"/camera.png,-101");
  button(u"2", u"2", u"");
  registry_write_text(kKeys + u"\\2", u"Icon", from_utf8(folder) + u"/a,b.png");
  button(u"3", u"3", u"");
  registry_write_text(kKeys + u"\\3", u"Icon", from_utf8(folder) + u"/missing.png,0");
  button(u"4", u"4", u"");
  const std::vector<HardwareKey> keys = read_hardware_keys();
  ASSERT_TRUE(keys[0].icon && keys[1].icon);
  // The small icon of a 192 pixels-per-inch screen.
  EXPECT_EQ(keys[0].icon->image.size(), (platform::Size{32, 32}));
  EXPECT_FALSE(keys[2].icon);
  EXPECT_FALSE(keys[3].icon);
}

// The desktop's settings as a stand-in gsettings on PATH keeps them.
class DesktopKeyTest : public HardwareKeyTest {
 protected:
  // This body runs after the members below are built, so the state file's path is known. Storing
  // one button also keeps the two default keys from being added, which makes it keys[0] in the
  // tests.
  DesktopKeyTest() {
    sonalin_test::write_file(state_, "");
    button(u"<Super><Alt>r", u"Super+Alt+R", u"");
  }

  // Another program's shortcut, which must stay.
  void existing_shortcut() {
    // The state file holds each text after its length and a line break, first the schema and key
    // joined by a space, then the value. This key is 63 characters long, so the file starts with
    // 63. Counting lengths lets a value contain quotes without escaping.
    const std::string key = "org.gnome.settings-daemon.plugins.media-keys custom-keybindings";
    const std::string value = "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/']";
    sonalin_test::write_file(state_, std::to_string(key.size()) + "\n" + key + std::to_string(value.size()) + "\n" + value);
  }

  const std::string bin_ = sonalin_test::make_temp_folder("bin");
  const notes_testing::ProgramStandIn gsettings_{bin_, "gsettings"};
  const std::string path_ = bin_ + ":" + std::getenv("PATH");
  sonalin_test::ScopedVariable path_variable_{"PATH", path_.c_str()};
  const std::string state_ = bin_ + "/state";
  sonalin_test::ScopedVariable state_variable_{"SONALIN_STANDIN_STATE", state_.c_str()};
};

TEST_F(DesktopKeyTest, OnGnomeTheButtonsKeyRunsTheLauncherAndOtherShortcutsStay) {
  sonalin_test::ScopedVariable desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
  existing_shortcut();
  // The same path is expected when the shortcut is bound and when it is released. It has to follow
  // from the button alone, or the release would not find the entry made earlier.
  const std::string ours = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/sonalin-3c53757065723e3c416c743e72/";
  const std::string schema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:" + ours;
  const std::string list_schema = "org.gnome.settings-daemon.plugins.media-keys";
  // Takes the text between the quotes. For "/x" record the last quote is at index 3, so two
  // characters from index 1 give /x.
  const std::string launcher = platform::to_utf8(recorder_.substr(1, recorder_.rfind(u'"') - 1));

  std::vector<HardwareKey> keys = read_hardware_keys();
  toggle_hardware_key(keys, 0);
  apply_hardware_keys(keys);
  using Start = std::vector<std::string>;
  // The entry's name, command and binding are set before the list mentions it, so the desktop does
  // not meet a half-filled shortcut. The new list keeps custom0 and adds the new path after it.
  // The command is quoted twice, once per word for the shell and once as a settings string.
  EXPECT_EQ(gsettings_.starts(),
            (std::vector<Start>{
                {"get", list_schema, "custom-keybindings"},
                {"set", schema, "name", "'Sonalin record'"},
                {"set", schema, "command", "'\\'" + launcher + "\\' \\'record\\''"},
                {"set", schema, "binding", "'<Super><Alt>r'"},
                {"set", list_schema, "custom-keybindings",
                 "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/', '" + ours + "']"},
            }));

  // The record of the first round is removed so that starts() shows only the calls made by the
  // release.
  std::filesystem::remove(gsettings_.record_file());
  keys = read_hardware_keys();
  toggle_hardware_key(keys, 0);
  apply_hardware_keys(keys);
  // Releasing goes the other way round: the path leaves the list first and the entry's own
  // settings are reset afterwards. custom0 stays in the list throughout.
  EXPECT_EQ(gsettings_.starts(),
            (std::vector<Start>{
                {"get", list_schema, "custom-keybindings"},
                {"set", list_schema, "custom-keybindings",
                 "['/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/']"},
                {"reset-recursively", schema},
            }));
}

TEST_F(DesktopKeyTest, NothingIsBoundElsewhereOrWhenNothingChanges) {
  {
    sonalin_test::ScopedVariable desktop("XDG_CURRENT_DESKTOP", "KDE");
    std::vector<HardwareKey> keys = read_hardware_keys();
    toggle_hardware_key(keys, 0);
    apply_hardware_keys(keys);
    // On another desktop the assignment is still stored in the registry; only the gsettings calls
    // are left out.
    EXPECT_EQ(value_of(u"<Super><Alt>r", u""), recorder_);
  }
  sonalin_test::ScopedVariable desktop("XDG_CURRENT_DESKTOP", "GNOME");
  // The store is compared as a whole file, so neither reading nor applying an unchanged list may
  // write to it. The button is still assigned from the first part, yet without a change it is not
  // bound on GNOME either.
  const std::string store = sonalin_test::read_file(reg::store_path());
  apply_hardware_keys(read_hardware_keys());
  EXPECT_EQ(sonalin_test::read_file(reg::store_path()), store);
  EXPECT_TRUE(gsettings_.starts().empty());
}

TEST(DesktopCommand, EachWordIsQuotedForTheSettingsDaemon) {
  // Single quotes keep the space inside one word and stop $HOME from being expanded. A quote
  // within a word closes the quoting, is written escaped and opens it again: it's becomes
  // 'it'\''s'.
  EXPECT_EQ(platform::desktop_command_text({u"/opt/my apps/sonalin-commands", u"it's", u"$HOME"}),
            "'/opt/my apps/sonalin-commands' 'it'\\''s' '$HOME'");
}

}  // namespace
}  // namespace os
