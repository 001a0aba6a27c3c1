#include "base/zip_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/text/utf.h"
#include "tests/support/test_environment.h"

namespace liba {
namespace {

struct Member {
  std::string name;
  std::string data;
  uint32_t compressed_size = UINT32_MAX;  // the data's size unless given
};

void put16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Local headers only, as the reader walks them; no central directory.
std::string archive_of(const std::vector<Member>& members) {
  std::string out;
  for (const Member& m : members) {
    put32(out, 0x04034B50);
    put16(out, 10);
    put16(out, 0);
    put16(out, 8);  // a method saying "deflated": the reader looks at the sizes only
    put16(out, 0);
    put16(out, 0);
    put32(out, 0);
    put32(out, m.compressed_size == UINT32_MAX ? static_cast<uint32_t>(m.data.size()) : m.compressed_size);
    put32(out, static_cast<uint32_t>(m.data.size()));
    put16(out, static_cast<uint32_t>(m.name.size()));
    put16(out, 3);
    out += m.name + "xyz" + m.data;
  }
  return out;
}

std::u16string write(const std::string& name, const std::string& bytes) {
  const std::string path = sonalin_test::make_temp_folder("zip") + "/" + name;
  sonalin_test::write_file(path, bytes);
  return platform::from_utf8(path);
}

std::vector<std::string> walk(ZipFile& zip) {
  std::vector<std::string> names;
  for (std::u16string n = zip.next_member(); !n.empty(); n = zip.next_member()) names.push_back(platform::to_utf8(n));
  return names;
}

TEST(ZipFile, WalksStoredMembersAndStopsAtTheFirstCompressedOne) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"stored", {{"a.skin", "skin"}, {"b.gif", "GIF89a"}, {"c.bmp", ""}}, {"a.skin", "b.gif", "c.bmp"}},
      {"compressed first", {{"a.skin", "skin", 3}, {"b.gif", "GIF89a"}}, {}},
      {"compressed in between", {{"a.skin", "skin"}, {"b.gif", "GIF89a", 2}, {"c.bmp", "BM"}}, {"a.skin"}},
  };
  for (const Case& c : cases) {
    ZipFile zip(write("a.zip", archive_of(c.members)));
    EXPECT_EQ(walk(zip), c.seen) << c.what;
  }
}

TEST(ZipFile, EndsTheWalkAtAnythingThatIsNotAHeader) {
  const std::string two = archive_of({{"a.skin", "skin"}, {"b.gif", "GIF89a"}});
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {"trailing garbage", two + "PK\x01\x02 and more", {"a.skin", "b.gif"}},
      {"cut in a header", two.substr(0, two.size() - 10), {"a.skin"}},
      {"not an archive", "BM this is a bitmap", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    ZipFile zip(write("a.zip", c.bytes));
    EXPECT_EQ(walk(zip), c.seen) << c.what;
    EXPECT_EQ(zip.load_result().ok(), !c.seen.empty()) << c.what;
  }
  // Without a member, the archive says why.
  EXPECT_EQ(platform::to_utf8(ZipFile(write("a.zip", "BM this is a bitmap")).load_result().reason()),
            "not an archive");
  EXPECT_EQ(platform::to_utf8(ZipFile(write("a.zip", archive_of({{"a.skin", "skin", 3}}))).load_result().reason()),
            "a member is compressed: only stored members are read");
  ZipFile missing(u"/nonexistent/skin.zip");
  EXPECT_TRUE(walk(missing).empty());
  EXPECT_FALSE(missing.find_member(u"a.skin"));
  EXPECT_EQ(platform::to_utf8(missing.load_result().reason()), "cannot open the file");
}

TEST(ZipFile, ReadsTheCurrentMemberOnly) {
  ZipFile zip(write("a.zip", archive_of({{"one.bin", "0123456789"}, {"two.bin", "abcdef"}})));
  ASSERT_TRUE(zip.find_member(u"one.bin"));
  EXPECT_EQ(zip.size(), 10u);
  char buf[32] = {};
  EXPECT_EQ(zip.skip(3), 3u);
  EXPECT_EQ(zip.tell(), 3u);
  EXPECT_EQ(zip.read(buf, 32), 7u);  // clamped to the member
  EXPECT_EQ(std::string(buf, 7), "3456789");
  EXPECT_EQ(zip.read(buf, 1), 0u);
  EXPECT_EQ(zip.skip(5), 0u);
  EXPECT_TRUE(zip.seek(8));
  EXPECT_EQ(zip.read(buf, 32), 2u);
  EXPECT_EQ(std::string(buf, 2), "89");
  EXPECT_EQ(zip.write("x", 1), 0u);

  ASSERT_TRUE(zip.find_member(u"two.bin"));
  EXPECT_EQ(zip.member_offset(), 30u + 7u + 3u + 10u + 30u + 7u + 3u);
  EXPECT_EQ(zip.read(buf, 32), 6u);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
}

TEST(ZipFile, FindsMembersAsPathsWhateverTheirCase) {
  ZipFile zip(write("a.zip", archive_of({{"Skins/Button.GIF", "G"}, {"default.skin", "S"}})));
  EXPECT_TRUE(zip.find_member(u"skins/button.gif"));
  EXPECT_TRUE(zip.find_member(u"SKINS\\BUTTON.gif"));
  char c = 0;
  EXPECT_EQ(zip.read(&c, 1), 1u);
  EXPECT_EQ(c, 'G');
  EXPECT_TRUE(zip.find_member(u"DEFAULT.SKIN"));  // after a later member too: the walk restarts
  EXPECT_TRUE(zip.find_member(u"Skins/Button.GIF/"));
  EXPECT_FALSE(zip.find_member(u"button.gif"));
  EXPECT_EQ(zip.size(), 0u);  // no member is current after a failed search
}

// The archive is walked once, when it is opened: lookups go to the table
// of that walk, and find the first of two members of one name, as a walk
// from the start does.
TEST(ZipFile, LooksMembersUpInTheTableOfItsOneWalk) {
  const std::u16string path =
      write("a.zip", archive_of({{"a.bin", "first"}, {"b.bin", "bee"}, {"A.BIN", "second"}, {"c.bmp", "BM"}}));
  ZipFile zip(path);
  // Headers that change after the walk are not read again.
  std::fstream file(platform::to_utf8(path), std::ios::in | std::ios::out | std::ios::binary);
  file.write("XXXX", 4);
  file.close();
  char buf[8] = {};
  ASSERT_TRUE(zip.find_member(u"c.bmp"));
  EXPECT_EQ(zip.read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "BM");
  ASSERT_TRUE(zip.find_member(u"a.bin"));
  EXPECT_EQ(zip.read(buf, 8), 5u);
  EXPECT_EQ(std::string(buf, 5), "first");
  EXPECT_EQ(zip.next_member(), u"b.bin");  // the walk goes on after what was found
  EXPECT_EQ(zip.next_member(), u"A.BIN");
}

// Archives made by the zip tool: stored members are read, deflated ones end
// the walk.
TEST(ZipFile, ReadsArchivesOfTheZipTool) {
  if (!sonalin_test::have_tool("zip")) GTEST_SKIP() << "zip is not installed";
  const std::string folder = sonalin_test::make_temp_folder("ziptool");
  sonalin_test::write_file(folder + "/a.skin", "binary skin");
  sonalin_test::write_file(folder + "/b.bmp", std::string(500, 'B'));
  ASSERT_EQ(sonalin_test::run_command("cd " + folder + " && zip -q -0 stored.zip a.skin b.bmp && zip -q -9 deflated.zip b.bmp a.skin"), 0);
  ZipFile stored(platform::from_utf8(folder + "/stored.zip"));
  EXPECT_EQ(walk(stored), (std::vector<std::string>{"a.skin", "b.bmp"}));
  ASSERT_TRUE(stored.find_member(u"A.SKIN"));
  std::string text(stored.size(), '\0');
  EXPECT_EQ(stored.read(text.data(), stored.size()), 11u);
  EXPECT_EQ(text, "binary skin");
  ZipFile deflated(platform::from_utf8(folder + "/deflated.zip"));
  EXPECT_TRUE(walk(deflated).empty());
}

}  // namespace
}  // namespace liba
