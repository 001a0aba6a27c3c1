// The ID3 version 1 tag at the end of MP3 files.

#include "recorder/audio/id3v1_tag.h"

#include <gtest/gtest.h>

#include "base/memory_stream.h"

namespace audio {
namespace {

std::string field(const std::string& text, size_t size, char fill = ' ') {
  std::string f = text.substr(0, size);
  f.resize(size, fill);
  return f;
}

std::string tag_bytes(const std::string& title, const std::string& comment = field("", 30, '\0')) {
  return "TAG" + title + field("Someone", 30, '\0') + field("Album", 30) + "2024" + comment + "\x0C";
}

bool read(const std::string& bytes, ID3v1Tag* tag) {
  liba::MemoryReader stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return read_id3v1_tag(stream, tag);
}

TEST(ID3v1Tag, FieldsLoseTrailingBlanksAndNulsAndEndAtTheirFirstNul) {
  ID3v1Tag tag;
  ASSERT_TRUE(read(std::string(5000, '\x55') + tag_bytes(field("Minutes", 30)), &tag));
  EXPECT_EQ(tag.title, u"Minutes");
  EXPECT_EQ(tag.artist, u"Someone");
  EXPECT_EQ(tag.album, u"Album");
  EXPECT_EQ(tag.year, u"2024");
  EXPECT_EQ(tag.comment, u"");
  EXPECT_EQ(tag.track, 0);
  EXPECT_EQ(tag.genre, 12);

  ASSERT_TRUE(read(tag_bytes(field(std::string("Two words  \0 hidden", 19), 30, '\0'),
                             field("A comment", 28, '\0') + std::string("\0\x07", 2)),
                   &tag));
  EXPECT_EQ(tag.title, u"Two words");
  EXPECT_EQ(tag.comment, u"A comment");
  EXPECT_EQ(tag.track, 7);
  // Latin-1 texts of older programs read as Windows-1252.
  ASSERT_TRUE(read(tag_bytes(field("Caf\xE9", 30)), &tag));
  EXPECT_EQ(tag.title, u"Caf\u00E9");
  // At its standard place the tag counts whatever its texts hold.
  ASSERT_TRUE(read(std::string(5000, '\x55') + tag_bytes(field("Minutes TAG day", 30)), &tag));
  EXPECT_EQ(tag.title, u"Minutes TAG day");
  // A tag that is not quite at the end still counts.
  ASSERT_TRUE(read(tag_bytes(field("Early", 30)) + "trailing", &tag));
  EXPECT_EQ(tag.title, u"Early");
}

TEST(ID3v1Tag, NoTagWithoutAWholeOneInTheLastThousandBytes) {
  ID3v1Tag tag;
  EXPECT_FALSE(read("", &tag));
  EXPECT_FALSE(read(std::string(3000, 'x'), &tag));
  // Cut short by the end of the file.
  EXPECT_FALSE(read(tag_bytes(field("Title", 30)).substr(0, 127), &tag));
  // The last "TAG" counts, and here it has no room for a tag behind it.
  EXPECT_FALSE(read(tag_bytes(field("Title", 30)) + "TAG", &tag));
  // Too far from the end to be searched.
  EXPECT_FALSE(read(tag_bytes(field("Title", 30)) + std::string(900, 'x'), &tag));
}

}  // namespace
}  // namespace audio
