#include "recorder/audio/id3v1_tag.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace audio {

namespace {

constexpr uint32_t searched = 1000;
constexpr uint32_t body = 125;  // what follows "TAG"

std::u16string text_field(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  text = text.substr(0, std::min(text.find('\0'), text.size()));
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::u16string wide;
  os::to_wide(text, wide);
  return wide;
}

}  // namespace

bool read_id3v1_tag(liba::StreamReader& stream, ID3v1Tag* tag) {
  const uint32_t size = stream.size();
  const uint32_t count = std::min(size, searched);
  if (count < 3 + body || !stream.seek(size - count)) return false;
  std::vector<uint8_t> tail(count);
  if (stream.read(tail.data(), count) != count) return false;
  const std::string_view bytes(reinterpret_cast<const char*>(tail.data()), count);
  const size_t at = bytes.rfind("TAG");
  if (at == std::string_view::npos || count - at - 3 < body) return false;

  const uint8_t* f = tail.data() + at + 3;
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

}  // namespace audio
