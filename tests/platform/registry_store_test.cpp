#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/test_environment.h"

namespace platform::registry {
namespace {

std::u16string number(int i) {
  const std::string digits = std::to_string(i);
  return std::u16string(digits.begin(), digits.end());
}

class RegistryStore : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = sonalin_test::make_temp_folder("registry") + "/store";
    set_store_path(path_);
  }
  void TearDown() override { set_store_path(""); }
  std::string path_;
};

TEST_F(RegistryStore, KeysAndValuesPersistWithTheirCase) {
  EXPECT_FALSE(key_exists(Root::current_user, u"Software\\Tarn"));
  ASSERT_TRUE(create_key(Root::current_user, u"Software\\Tarn"));
  EXPECT_TRUE(key_exists(Root::current_user, u"software\\TARN"));
  EXPECT_TRUE(key_exists(Root::current_user, u"Software"));
  EXPECT_FALSE(key_exists(Root::local_machine, u"Software"));

  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Log", Value::of_dword(1)));
  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"log", Value::of_dword(2)));  // same value
  EXPECT_EQ(query_value(Root::current_user, u"SOFTWARE\\tarn", u"LOG"), Value::of_dword(2));
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Other"), std::nullopt);
  EXPECT_EQ(subkeys(Root::current_user, u"software"), (std::vector<std::u16string>{u"Tarn"}));

  // Another process (here: a fresh load) sees the same.
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), Value::of_dword(2));
}

TEST_F(RegistryStore, TextsSurviveTheFileWhateverTheyHold) {
  const std::u16string texts[] = {u"", u"a b", u"line\nbreak\r\n", u"back\\slash \\e", u"\u00E9\u4E2D\U0001F600",
                                  std::u16string(u"nul\0inside", 10), u"key = value"};
  int i = 0;
  for (const auto& t : texts) {
    const std::u16string name = u"n " + std::u16string(1, char16_t(u'0' + i++));
    ASSERT_TRUE(set_value(Root::local_machine, u"Odd Key\\With Space", name, Value::of_text(t)));
  }
  set_store_path(path_);
  i = 0;
  for (const auto& t : texts) {
    const std::u16string name = u"n " + std::u16string(1, char16_t(u'0' + i++));
    EXPECT_EQ(query_value(Root::local_machine, u"odd key\\with space", name), Value::of_text(t));
  }
  EXPECT_EQ(parse_store_for_test(sonalin_test::read_file(path_)).skipped_lines, 0u);
}

TEST_F(RegistryStore, ValuesOnARootItself) {
  ASSERT_TRUE(set_value(Root::users, u"", u"top", Value::of_text(u"level")));
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::users, u"", u"top"), Value::of_text(u"level"));
  EXPECT_FALSE(delete_key(Root::users, u""));
  sonalin_test::write_file(path_, "key HKEY_CLASSES_ROOT\ntext a b\n");
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::classes_root, u"", u"a"), Value::of_text(u"b"));
}

TEST_F(RegistryStore, DeletingKeysAndValues) {
  ASSERT_TRUE(set_value(Root::local_machine, u"A\\B\\C", u"v", Value::of_text(u"x")));
  ASSERT_TRUE(set_value(Root::local_machine, u"A\\BB", u"v", Value::of_text(u"y")));
  EXPECT_TRUE(delete_value(Root::local_machine, u"A\\B\\C", u"v"));
  EXPECT_FALSE(delete_value(Root::local_machine, u"A\\B\\C", u"v"));
  EXPECT_TRUE(delete_key(Root::local_machine, u"A\\B"));
  EXPECT_FALSE(key_exists(Root::local_machine, u"A\\B\\C"));
  EXPECT_TRUE(key_exists(Root::local_machine, u"A\\BB"));
  EXPECT_FALSE(delete_key(Root::local_machine, u"A\\B"));
}

TEST_F(RegistryStore, MalformedLinesAreSkipped) {
  sonalin_test::write_file(path_,
                           "sonalin-registry 1\n"
                           "dword Orphan 1\n"
                           "key HKEY_NOWHERE X\n"
                           "key HKEY_CURRENT_USER Software Tarn\n"
                           "dword Log notanumber\n"
                           "dword Flicker 1\n"
                           "text Bad \\q\n"
                           "garbage\n");
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Flicker"), Value::of_dword(1));
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), std::nullopt);
  EXPECT_EQ(parse_store_for_test(sonalin_test::read_file(path_)).skipped_lines, 5u);
}

// Two processes writing at once must both find their values afterwards.
TEST_F(RegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  const bool in_child = child == 0;
  const std::u16string prefix = in_child ? u"child" : u"parent";
  bool all = true;
  for (int i = 0; i < 40; ++i) {
    const std::u16string name = prefix + number(i);
    all = set_value(Root::current_user, u"Software\\Race", name, Value::of_dword(static_cast<uint32_t>(i))) && all;
  }
  if (in_child) ::_exit(all ? 0 : 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(all);
  for (const char16_t* who : {u"child", u"parent"})
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(query_value(Root::current_user, u"Software\\Race", who + number(i)),
                Value::of_dword(static_cast<uint32_t>(i)));
}

// A process killed while saving leaves the previous store whole.
TEST_F(RegistryStore, AProcessKilledWhileSavingLeavesTheStoreWhole) {
  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Keep", u"before", Value::of_text(u"kept")));
  const std::u16string big(20000, u'x');
  for (int round = 0; round < 10; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (uint32_t i = 0;; ++i) set_value(Root::current_user, u"Software\\Busy", u"v", Value::of_text(big + u"!"));
    }
    ::usleep(2000 + round * 1500);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    set_store_path(path_);
    const ParseResult parsed = parse_store_for_test(sonalin_test::read_file(path_));
    EXPECT_EQ(parsed.skipped_lines, 0u);
    EXPECT_EQ(query_value(Root::current_user, u"Software\\Keep", u"before"), Value::of_text(u"kept"));
    // The lock of the killed process is gone with it.
    EXPECT_TRUE(set_value(Root::current_user, u"Software\\After", u"round", Value::of_dword(round)));
  }
}

}  // namespace
}  // namespace platform::registry
