#include "base/file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::write_file;

std::u16string u16(const std::string& s) { return platform::from_utf8(s); }

TEST(File, MissingFileInReadModeRecordsOneErrorAndStaysUsable) {
  const std::string dir = make_temp_folder("file");
  File f(u16(dir + "/missing.wav"), File::read_mode);
  ASSERT_EQ(f.errors().size(), 1u);
  EXPECT_EQ(f.errors()[0], u"can't open file '" + u16(dir + "/missing.wav") + u"'");
  char buf[4];
  EXPECT_EQ(f.read(buf, 4), 0u);
  EXPECT_EQ(f.size(), 0u);
  EXPECT_FALSE(f.seek(0));
  EXPECT_EQ(f.write("x", 1), 0u);
}

TEST(File, ErrorNamesThePathAsTheCallerGaveIt) {
  File f(u"%my_documents%/no/such/file", File::read_mode);
  ASSERT_FALSE(f.good());
  EXPECT_EQ(f.errors()[0], u"can't open file '%my_documents%/no/such/file'");
}

TEST(File, OpenModes) {
  const std::string dir = make_temp_folder("file");
  const std::string path = dir + "/a.bin";
  write_file(path, "hello");

  {  // write new empties an existing file
    File f(u16(path), File::write_new);
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.size(), 0u);
    EXPECT_EQ(f.write("ab", 2), 2u);
  }
  EXPECT_EQ(read_file(path), "ab");
  {  // append writes after the last byte
    File f(u16(path), File::append);
    EXPECT_EQ(f.write("cd", 2), 2u);
  }
  EXPECT_EQ(read_file(path), "abcd");
  {  // read-write creates a missing file at position 0
    File f(u16(dir + "/new.bin"), File::read_write);
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.tell(), 0u);
    EXPECT_EQ(f.write("xyz", 3), 3u);
    ASSERT_TRUE(f.seek(1));
    char c = 0;
    EXPECT_EQ(f.read(&c, 1), 1u);
    EXPECT_EQ(c, 'y');
  }
  {  // create new refuses an existing file and leaves it as it was
    File f(u16(path), File::create_new);
    EXPECT_FALSE(f.good());
  }
  EXPECT_EQ(read_file(path), "abcd");
  {  // and makes a missing one, empty
    File f(u16(dir + "/fresh.bin"), File::create_new);
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.size(), 0u);
  }
  {  // any other mode value reads and writes, keeping the contents
    File f(u16(path), 7);
    ASSERT_TRUE(f.good());
    EXPECT_EQ(f.size(), 4u);
  }
}

TEST(File, SkipPastTheEndMovesThere) {
  const std::string path = make_temp_folder("file") + "/s.bin";
  write_file(path, "0123456789");
  File f(u16(path), File::read_mode);
  ASSERT_TRUE(f.seek(8));
  EXPECT_EQ(f.skip(100), 100u);
  EXPECT_EQ(f.tell(), 108u);
  char c;
  EXPECT_EQ(f.read(&c, 1), 0u);  // a short read is not an error
  EXPECT_TRUE(f.good());
}

TEST(File, TruncateCutsAndPositions) {
  const std::string path = make_temp_folder("file") + "/t.bin";
  write_file(path, "0123456789");
  {
    File f(u16(path), File::read_write);
    EXPECT_TRUE(f.truncate(4));
    EXPECT_EQ(f.tell(), 4u);
    EXPECT_EQ(f.size(), 4u);
  }
  EXPECT_EQ(read_file(path), "0123");
}

TEST(File, AFolderIsNotAFile) {
  const std::string dir = make_temp_folder("file");
  File f(u16(dir), File::read_mode);
  EXPECT_FALSE(f.good());
}

// A settings or language file replaced by a FIFO (or a device) must not
// hang the start waiting for a writer, nor be taken for a file.
TEST(File, OnlyARegularFileOpensAndAFifoDoesNotBlock) {
  const std::string fifo = make_temp_folder("file") + "/Settings.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/null")}) {
    for (const int mode : {File::read_mode, File::write_new, File::append, File::read_write}) {
      auto opened = std::async(std::launch::async, [&] { return File(u16(name), mode).good(); });
      if (opened.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Let the blocked open go before failing, so the test ends.
        const int other_end = ::open(name.c_str(), O_RDWR | O_NONBLOCK);
        opened.wait();
        ::close(other_end);
        ADD_FAILURE() << name << " mode " << mode << ": the open blocked";
        continue;
      }
      EXPECT_FALSE(opened.get()) << name << " mode " << mode;
    }
  }
}

TEST(File, ErrorsFromBothInterfacesShareOneList) {
  File f(u"/no/such/dir/x", File::read_mode);
  liba::ResourceReader& reader = f;
  liba::ResourceWriter& writer = f;
  writer.set_error(u"second");
  EXPECT_EQ(reader.errors().size(), 2u);
  EXPECT_EQ(static_cast<liba::StreamReader&>(f).errors().back(), u"second");
}

}  // namespace
}  // namespace os
