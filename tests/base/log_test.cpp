/*
 * Checks the text that stream insertions produce and the log file that a registry switch turns on
 * and off. set_switch() only stores the value; a later get_log() acts on it and opens or closes
 * the file, which is why some tests call get_log() without writing anything. The log file, the
 * registry store and its waiting notices are shared, so tests clear what they depend on and leave
 * logging off when they end. File contents are compared as raw bytes: a two-byte mark, then
 * UTF-16.
 */
#include "base/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <thread>
#include <vector>

#include "base/registry_path.h"
#include "platform/registry/registry_store.h"
#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

namespace reg = platform::registry;

std::string log_path() { return sonalin_test::log_file(); }

// A failed ASSERT_TRUE leaves only this helper, so the calling test still runs on.
void set_switch(uint32_t value) {
  ASSERT_TRUE(reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(value)));
}

// Puts the low byte first whatever the machine's own order: U+00E9 becomes E9 00.
std::string utf16le(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// How many of this process's descriptors are open on the file.
int descriptors_open_on(const std::string& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    // A link that can't be read gives an empty path, which matches nothing, instead of an
    // exception.
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == path) ++count;
  }
  return count;
}

// In-memory sink for checking the formatting of insertions.
class Capture : public liba::TextOStream<char16_t> {
 public:
  void write(const char16_t* first, const char16_t* last) override { text.append(first, last); }
  void flush() override {}
  std::u16string text;
};

TEST(TextOStream, Insertions) {
  Capture c;
  c << u"CActive::RunL() " << 12 << u"\n";
  // Narrow text is taken as UTF-8, so the bytes C3 A9 come out as one character.
  c << -5 << u"|" << 1234567890123L << u"|" << 0.5 << u"|" << "caf\xC3\xA9" << u"|" << std::u16string(u"w");
  // The smallest values have no positive counterpart, so formatting that negates first would
  // overflow.
  c << u"|" << std::numeric_limits<int>::min() << u"|" << std::numeric_limits<long>::min();
  EXPECT_EQ(c.text, u"CActive::RunL() 12\n-5|1234567890123|0.500000|caf\u00E9|w|-2147483648|-9223372036854775808");
}

TEST(TextOStream, KeyCodeNames) {
  // The rows sit on the edges of the runs: A to Z is 20 to 45, 0 to 9 is 46 to 55. The codes 65
  // and -1 fall just outside the table and have no name.
  struct Case {
    int code;
    const char* name;
  } cases[] = {{0, "None"},       {4, "Left"},     {19, "ContextMenu"}, {20, "A"},
               {45, "Z"},         {46, "0"},       {55, "9"},           {56, "CALL_MAKE"},
               {61, "SOFT_LEFT"}, {64, "VOLUME_DOWN"}, {65, nullptr},   {-1, nullptr}};
  for (const auto& c : cases) {
    const char* name = liba::key_code_name(c.code);
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.code;
    else
      EXPECT_EQ(name, nullptr) << c.code;
  }
}

TEST(Log, SwitchTurnsTheFileOnAndOff) {
  // Waiting notices would be written to the log once it is on and upset the exact comparisons
  // below.
  reg::take_store_notices();
  std::remove(log_path().c_str());
  set_switch(0);
  get_log() << u"not written\n";
  EXPECT_EQ(sonalin_test::read_file(log_path()), "");

  set_switch(1);
  get_log() << u"first " << 1 << u"\n";
  EXPECT_EQ(sonalin_test::read_file(log_path()), "\xFF\xFE" + utf16le(u"first 1\n"));

  set_switch(0);
  get_log() << u"dropped\n";
  EXPECT_EQ(sonalin_test::read_file(log_path()), "\xFF\xFE" + utf16le(u"first 1\n"));

  set_switch(1);  // a new, empty log
  get_log() << u"second\n";
  EXPECT_EQ(sonalin_test::read_file(log_path()), "\xFF\xFE" + utf16le(u"second\n"));
  EXPECT_EQ(descriptors_open_on(log_path()), 1);

  // Switching off closes the file at once, however often it happens.
  for (int i = 0; i < 50; ++i) {
    // Goes off at i = 0 and ends on at i = 49, which makes 25 closings and 25 openings; a
    // descriptor left behind by any of them would show in the last count.
    set_switch(i % 2);
    get_log() << u"x";
  }
  set_switch(0);
  get_log();
  EXPECT_EQ(descriptors_open_on(log_path()), 0);
}

TEST(Log, ATextSwitchLeavesLoggingOffAndTheKeyIsCreated) {
  set_switch(0);
  get_log();
  std::remove(log_path().c_str());
  // Passes if the key was deleted or was not there to begin with; either way the next get_log()
  // has to create it.
  ASSERT_TRUE(reg::delete_key(reg::Root::current_user, u"Software\\Tarn") ||
              !reg::key_exists(reg::Root::current_user, u"Software\\Tarn"));
  get_log() << u"x";
  EXPECT_TRUE(reg::key_exists(reg::Root::current_user, u"Software\\Tarn"));

  // The value now holds text, not a number, and even "1" must not turn the log on.
  ASSERT_TRUE(registry_write_text(u"HKEY_CURRENT_USER\\Software\\Tarn", u"Log", u"1"));
  get_log() << u"not logged\n";
  EXPECT_EQ(sonalin_test::read_file(log_path()), "");
}

// What the registry store had to tell while the log was off is written once
// the log is on, and only once.
TEST(Log, StoreNoticesWaitForTheLog) {
  set_switch(0);
  get_log();
  reg::take_store_notices();
  const std::string store = reg::store_path();
  const std::string before = sonalin_test::read_file(store);
  // A line the store can't parse gives it one notice to tell while the log is off.
  sonalin_test::write_file(store, before + "text Bad \\q\n");
  get_log() << u"off\n";  // reads the store again
  set_switch(1);
  get_log() << u"on\n";
  get_log() << u"again\n";
  const std::string notice = utf16le(u"lines not understood, kept as they are: 1\n");
  const std::string bytes = sonalin_test::read_file(log_path());
  EXPECT_NE(bytes.find(notice + utf16le(u"on\nagain\n")), std::string::npos);
  // The first and the last match are at the same place, so the notice occurs once.
  EXPECT_EQ(bytes.find(notice), bytes.rfind(notice));
  sonalin_test::write_file(store, before);
  set_switch(0);
  get_log();
}

// The switch is not read from the store on every statement, yet a switch
// turned by another process is seen a moment later, both ways.
TEST(Log, ASwitchTurnedByAnotherProcessIsSeen) {
  set_switch(0);
  get_log();
  std::remove(log_path().c_str());
  const std::string store = "'" + reg::store_path() + "'";
  // Edits the stored line from outside, through a second file that mv puts in place, so a reader
  // does not meet a half-written store. The pattern needs the exact old value, which set_switch(0)
  // has stored above.
  const auto turn = [&](const char* from, const char* to) {
    return sonalin_test::run_command(std::string("sed 's/^dword Log ") + from + "$/dword Log " + to + "/' " + store +
                                     " > " + store + ".new && mv " + store + ".new " + store);
  };
  ASSERT_EQ(turn("0", "1"), 0);
  EXPECT_TRUE(sonalin_test::wait_until([] {
    get_log() << u"on\n";
    // More than two bytes means that text has followed the mark.
    return sonalin_test::read_file(log_path()).size() > 2;
  }));
  ASSERT_EQ(turn("1", "0"), 0);
  EXPECT_TRUE(sonalin_test::wait_until([] {
    get_log();
    return descriptors_open_on(log_path()) == 0;
  }));
}

// Writers on several threads while the switch flips: every write lands whole
// or not at all, and nothing touches a sink that was replaced.
TEST(Log, WritersOnOtherThreadsSurviveSwitching) {
  set_switch(1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 3; ++t) {
    writers.emplace_back([&stop] {
      const std::u16string line = u"<0123456789>";
      while (!stop) get_log() << line;
    });
  }
  // Ends on, since 19 is odd. Each new start empties the log, so the file holds only what was
  // written since the last one.
  for (int i = 0; i < 20; ++i) set_switch(i % 2);
  set_switch(1);
  // Makes the log act on the final switch value before the writers are told to stop.
  get_log() << u"";
  stop = true;
  for (auto& w : writers) w.join();
  const std::string bytes = sonalin_test::read_file(log_path());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::string line = utf16le(u"<0123456789>");
  EXPECT_EQ((bytes.size() - 2) % line.size(), 0u);
  // A line is 12 characters, 24 bytes, so copies must start at 2, 26, 50 and so on; a torn or
  // mixed write would break the pattern.
  for (size_t i = 2; i + line.size() <= bytes.size(); i += line.size()) ASSERT_EQ(bytes.substr(i, line.size()), line);
  set_switch(0);
  get_log();
}

}  // namespace
}  // namespace os
