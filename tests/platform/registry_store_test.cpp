#include "platform/registry/registry_store.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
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
  EXPECT_EQ(parse_store_for_test(sonalin_test::read_file(path_)).carried_lines, 0u);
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
  // Siblings whose names sort between a key and its children.
  ASSERT_TRUE(set_value(Root::local_machine, u"A\\B Bar", u"v", Value::of_text(u"z")));
  ASSERT_TRUE(create_key(Root::local_machine, u"A\\B!"));
  EXPECT_TRUE(delete_value(Root::local_machine, u"A\\B\\C", u"v"));
  EXPECT_FALSE(delete_value(Root::local_machine, u"A\\B\\C", u"v"));
  EXPECT_TRUE(delete_key(Root::local_machine, u"A\\B"));
  EXPECT_FALSE(key_exists(Root::local_machine, u"A\\B\\C"));
  EXPECT_FALSE(delete_key(Root::local_machine, u"A\\B"));
  set_store_path(path_);  // and after a fresh load
  EXPECT_FALSE(key_exists(Root::local_machine, u"A\\B"));
  EXPECT_FALSE(key_exists(Root::local_machine, u"A\\B\\C"));
  EXPECT_EQ(subkeys(Root::local_machine, u"A"), (std::vector<std::u16string>{u"B Bar", u"B!", u"BB"}));
  EXPECT_EQ(query_value(Root::local_machine, u"A\\B Bar", u"v"), Value::of_text(u"z"));
}

// A file written by hand or by another program. What the loader does not
// understand is never attached to the wrong key, and no change written
// afterwards loses it.
TEST_F(RegistryStore, LinesNotUnderstoodAreKeptAndNeverAttachedElsewhere) {
  const std::string not_understood[] = {
      "dword Orphan 1",                          // before any key
      "text Latin1 caf\xE9",                     // a text that is not UTF-8
      "text Bad \\q",                            // an escape the loader does not know
      "dword Big 4294967296",                    // out of range
      "key HKEY_NOWHERE Software Tarn Log",      // a root that does not exist
      "dword Taken 7",                           //   its value
      "key HKCU Software Other",                 // a root written short
      "text Taken other",                        //   its value
      "key HKEY_CURRENT_USER Software Caf\xE9",  // a name that is not UTF-8
      "dword Taken 8",                           //   its value
  };
  const std::string file = "sonalin-registry 1\r\n" + not_understood[0] +
                           "\r\n"
                           "key HKEY_CURRENT_USER Software Tarn Log\r\n"
                           "dword Flicker 1 \r\n" +  // CRLF and a trailing blank, read as meant
                           not_understood[1] + "\r\n" + not_understood[2] + "\n" + not_understood[3] +
                           "\n"
                           "text  Spaced   out\n" +  // more blanks than the writer puts
                           not_understood[4] + "\n" + not_understood[5] + "\n" + not_understood[6] + "\n" +
                           not_understood[7] + "\n" + not_understood[8] + "\n" + not_understood[9] + "\n";
  sonalin_test::write_file(path_, file);
  set_store_path(path_);
  take_store_notices();
  const std::u16string tarn_log = u"Software\\Tarn\\Log";
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Flicker"), Value::of_dword(1));
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Spaced"), Value::of_text(u"out"));
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Taken"), std::nullopt);
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Big"), std::nullopt);
  EXPECT_EQ(subkeys(Root::current_user, u"Software"), (std::vector<std::u16string>{u"Tarn"}));
  EXPECT_EQ(parse_store_for_test(file).carried_lines, std::size(not_understood));
  const auto notices = take_store_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(u"lines not understood, kept as they are: 10\n"), std::u16string::npos);

  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Other", Value::of_dword(2)));
  const std::string saved = sonalin_test::read_file(path_);
  // Each stays as it was in the file, its line end included.
  for (size_t i = 0; i < std::size(not_understood); ++i)
    EXPECT_NE(saved.find(not_understood[i] + (i < 2 ? "\r\n" : "\n")), std::string::npos) << not_understood[i];
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Flicker"), Value::of_dword(1));
  EXPECT_EQ(query_value(Root::current_user, tarn_log, u"Taken"), std::nullopt);
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Taken"), std::nullopt);
  EXPECT_EQ(parse_store_for_test(saved).carried_lines, std::size(not_understood));

  // Deleting the key they stood under deletes them with it; the others stay.
  ASSERT_TRUE(delete_key(Root::current_user, tarn_log));
  const std::string after = sonalin_test::read_file(path_);
  EXPECT_EQ(after.find(not_understood[1]), std::string::npos);
  EXPECT_NE(after.find(not_understood[6] + "\n" + not_understood[7] + "\n"), std::string::npos);
}

// A line in another encoding (UTF-16, whose units end in 0x20 or 0x0D
// bytes) or with blanks of its own loses none of its bytes by a save, nor
// does a line of blanks.
TEST_F(RegistryStore, LinesNotUnderstoodKeepEveryByte) {
  const std::string kept[] = {
      std::string("\0t\0e\0x\0t\0 \0N\0a\0m\0e\0 \0\x0D", 22),  // UTF-16 big-endian, cut at line feeds
      "text Bad \\q  ",
      "  \r",
      " ",
      "dword Big 4294967296\r\r",
  };
  std::string file = "sonalin-registry 1\nkey HKEY_CURRENT_USER Software Tarn\ndword Log 1\n";
  for (const std::string& line : kept) file += line + "\n";
  sonalin_test::write_file(path_, file);
  set_store_path(path_);
  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Flicker", Value::of_dword(1)));
  const std::string saved = sonalin_test::read_file(path_);
  std::string lines;
  for (const std::string& line : kept) lines += line + "\n";
  EXPECT_NE(saved.find(lines), std::string::npos);
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), Value::of_dword(1));
}

// A file that is there but cannot be read is never replaced: it reads as
// empty, every change is refused, and the log is told once. (As root, the
// store is used by a child that has given up root's right to read every
// file.)
TEST_F(RegistryStore, AStoreThatCannotBeReadIsNeverReplaced) {
  char folder[] = "/tmp/sonalin-unreadable-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string path = std::string(folder) + "/registry";
  const std::string kept = "sonalin-registry 1\nkey HKEY_CURRENT_USER Software Tarn\ndword Log 1\n";
  sonalin_test::write_file(path, kept);
  ::chmod(path.c_str(), 0);
  const uid_t nobody = 65534;
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder, nobody, nobody), 0);
  }
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
      ::_exit(2);
    set_store_path(path);
    take_store_notices();
    const bool wrong = query_value(Root::current_user, u"Software\\Tarn", u"Log") ||
                       set_value(Root::current_user, u"Software\\Tarn", u"Log", Value::of_dword(0)) ||
                       create_key(Root::current_user, u"Software\\Other");
    // Said once, however often the store was tried.
    const auto notices = take_store_notices();
    const bool told = notices.size() == 1 && notices[0].find(u"cannot be read") != std::u16string::npos;
    ::_exit(wrong ? 1 : told ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(sonalin_test::read_file(path), kept);
  std::filesystem::remove_all(folder);
}

// Without a home folder there is no private place for the file: the store
// lives in memory for the run and the log is told, rather than putting it
// in a folder that other users share.
TEST_F(RegistryStore, WithoutAPrivateFolderTheStoreLivesInMemory) {
  const std::string saved_home = std::getenv("HOME"), saved_config = std::getenv("XDG_CONFIG_HOME"),
                    saved_registry = std::getenv("SONALIN_REGISTRY");
  ::unsetenv("HOME");
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::unsetenv("SONALIN_REGISTRY");
  set_store_path("");
  take_store_notices();
  EXPECT_EQ(store_path(), "");
  EXPECT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Log", Value::of_dword(1)));
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), Value::of_dword(1));
  EXPECT_TRUE(delete_key(Root::current_user, u"Software\\Tarn"));
  const auto notices = take_store_notices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(u"kept in memory"), std::u16string::npos);
  ::setenv("HOME", saved_home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  ::setenv("SONALIN_REGISTRY", saved_registry.c_str(), 1);
}

// The count lets a value asked for on every trace statement be read again
// only when it can differ: it stands still while nothing changes, moves at
// once for this process's changes and a moment after another process
// replaces, edits, removes or makes the file.
TEST_F(RegistryStore, TheChangeCountMovesWhenTheStoreMayHaveChanged) {
  const std::string folder = sonalin_test::make_temp_folder("watched");
  const std::string store = folder + "/registry";
  const std::string log_on = "sonalin-registry 1\nkey HKEY_CURRENT_USER Software Tarn\ndword Log 1\n";
  // Written before anything looks at it, so no change is on its way.
  sonalin_test::write_file(store, log_on);
  set_store_path(store);
  EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), Value::of_dword(1));
  uint64_t count = change_count();
  EXPECT_EQ(change_count(), count);

  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Log", Value::of_dword(0)));
  EXPECT_NE(change_count(), count);

  const std::string q = "'" + store + "'";
  const struct {
    const char* what;
    std::string command;
    std::optional<Value> log;
  } others[] = {
      {"replaced", "printf '" + log_on + "' > " + q + ".new && mv " + q + ".new " + q, Value::of_dword(1)},
      {"edited in place", "sed 's/Log 1/Log 7/' " + q + " > " + q + ".new && cat " + q + ".new > " + q,
       Value::of_dword(7)},
      {"removed", "rm " + q, std::nullopt},
      {"made", "printf '" + log_on + "' > " + q, Value::of_dword(1)},
  };
  for (const auto& other : others) {
    count = change_count();
    ASSERT_EQ(sonalin_test::run_command(other.command), 0) << other.what;
    EXPECT_TRUE(sonalin_test::wait_until([&] { return change_count() != count; })) << other.what;
    EXPECT_EQ(query_value(Root::current_user, u"Software\\Tarn", u"Log"), other.log) << other.what;
  }
}

// Where the file cannot be watched the count moves on every call, so that
// callers look at the store each time.
TEST_F(RegistryStore, AStoreThatCannotBeWatchedCountsEveryLookAsAChange) {
  const std::string folder = sonalin_test::make_temp_folder("unwatched");
  std::filesystem::create_symlink(path_, folder + "/linked");
  for (const std::string& store : {folder + "/no such folder/registry", folder + "/linked"}) {
    set_store_path(store);
    query_value(Root::current_user, u"Software", u"Log");
    EXPECT_NE(change_count(), change_count()) << store;
  }
}

// As on the handheld: names of up to 255 characters and keys up to 512
// levels deep; beyond that refused, and such a key line in a file is kept as
// it is. A deep key costs one line, not one per level.
TEST_F(RegistryStore, NameAndDepthLimits) {
  const std::u16string longest(255, u'n');
  ASSERT_TRUE(set_value(Root::current_user, longest, longest, Value::of_dword(1)));
  EXPECT_FALSE(set_value(Root::current_user, longest + u"n", u"v", Value::of_dword(1)));
  EXPECT_FALSE(set_value(Root::current_user, u"Short", longest + u"n", Value::of_dword(1)));
  EXPECT_FALSE(create_key(Root::current_user, longest + u"n"));
  EXPECT_FALSE(key_exists(Root::current_user, u"Short"));

  std::u16string deepest;
  for (size_t i = 0; i < kMaxDepth; ++i) deepest += u"k\\";
  ASSERT_TRUE(create_key(Root::users, deepest));
  EXPECT_FALSE(create_key(Root::users, deepest + u"k"));
  EXPECT_FALSE(set_value(Root::users, deepest + u"k", u"v", Value::of_dword(1)));

  std::string deep = "key HKEY_CLASSES_ROOT";
  for (size_t i = 0; i < kMaxDepth; ++i) deep += " d";
  const std::string too_deep = deep + " d";
  const std::string file = "sonalin-registry 1\n" + deep + "\n" + too_deep + "\ndword v 1\n";
  sonalin_test::write_file(path_, file);
  set_store_path(path_);
  EXPECT_TRUE(key_exists(Root::classes_root, u"d\\d\\d"));
  ASSERT_TRUE(set_value(Root::current_user, u"Software\\Tarn", u"Log", Value::of_dword(0)));
  const std::string saved = sonalin_test::read_file(path_);
  EXPECT_NE(saved.find(too_deep + "\ndword v 1\n"), std::string::npos);
  EXPECT_LT(saved.size(), 2 * file.size());
  set_store_path(path_);
  EXPECT_EQ(query_value(Root::classes_root, std::u16string(deep.begin() + 22, deep.end()), u"v"), std::nullopt);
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
    EXPECT_EQ(parsed.carried_lines, 0u);
    EXPECT_EQ(query_value(Root::current_user, u"Software\\Keep", u"before"), Value::of_text(u"kept"));
    // The lock of the killed process is gone with it.
    EXPECT_TRUE(set_value(Root::current_user, u"Software\\After", u"round", Value::of_dword(round)));
  }
}

}  // namespace
}  // namespace platform::registry
