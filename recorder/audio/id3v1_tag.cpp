#include "recorder/audio/id3v1_tag.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "base/text.h"

namespace audio {

namespace {

constexpr uint32_t searched = 1000;
constexpr uint32_t body = id3v1_tag_size - 3;  // what follows "TAG"

std::u16string text_field(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::u16string wide;
  os::to_wide(text, wide);
  return wide;
}

// Where "TAG" starts in the stream's last bytes: the standard place first, so
// that a title with "TAG" in it does not hide its own tag, else the last
// "TAG" with a whole tag's room behind it.
std::optional<size_t> tag_start(const std::vector<uint8_t>& tail) {
  const size_t count = tail.size();
  if (count < id3v1_tag_size) return std::nullopt;
  if (std::memcmp(&tail[count - id3v1_tag_size], "TAG", 3) == 0) return count - id3v1_tag_size;
  const std::string_view bytes(reinterpret_cast<const char*>(tail.data()), count);
  const size_t at = bytes.rfind("TAG");
  if (at == std::string_view::npos || count - at - 3 < body) return std::nullopt;
  return at;
}

// The stream's last `count` bytes (fewer when it is shorter).
std::vector<uint8_t> last_bytes(liba::StreamReader& stream, uint32_t count) {
  const uint32_t size = stream.size();
  count = std::min(size, count);
  std::vector<uint8_t> tail(count);
  if (!stream.seek(size - count) || stream.read(tail.data(), count) != count) return {};
  return tail;
}

}  // namespace

bool read_id3v1_tag(liba::StreamReader& stream, ID3v1Tag* tag) {
  const std::vector<uint8_t> tail = last_bytes(stream, searched);
  const std::optional<size_t> at = tag_start(tail);
  if (!at) return false;

  const uint8_t* f = tail.data() + *at + 3;
  ID3v1Tag read;
  read.title = text_field(f, 30);
  read.artist = text_field(f + 30, 30);
  read.album = text_field(f + 60, 30);
  read.year = text_field(f + 90, 4);
  const uint8_t* comment = f + 94;
  if (comment[28] == 0 && comment[29] != 0) read.track = comment[29];
  read.comment = text_field(comment, 30);
  read.genre = f[124];
  *tag = read;
  return true;
}

std::vector<uint8_t> id3v1_tag_at_end(liba::StreamReader& stream) {
  if (stream.size() < id3v1_tag_size) return {};
  std::vector<uint8_t> tag = last_bytes(stream, id3v1_tag_size);
  if (tag.size() != id3v1_tag_size || std::memcmp(tag.data(), "TAG", 3) != 0) return {};
  return tag;
}

}  // namespace audio
