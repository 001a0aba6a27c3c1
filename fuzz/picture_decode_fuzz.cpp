// Pictures come from skin archives and loose files: any bytes must decode
// to a whole picture or fail with a reason, within the size limit, and the
// rows of a bitmap read from a skin archive must convert whatever the
// header beside them claims.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gfx/bitmap_rows.h"
#include "platform/gfx/picture.h"

namespace {

void decode(std::span<const uint8_t> bytes) {
  const platform::LoadResult<platform::Bitmap> r = platform::decode_picture(bytes);
  if (r.ok() == r.value().empty()) std::abort();
  if (r.ok() && (r.value().width() > platform::max_picture_side || r.value().height() > platform::max_picture_side))
    std::abort();
}

// The first 16 bytes as a header, a colour table as its first byte says,
// the rest as rows; pictures beyond a few million pixels are left out only
// to keep the run fast.
void convert_rows(std::span<const uint8_t> bytes) {
  if (bytes.size() < 16) return;
  platform::BitmapHeader header;
  std::memcpy(&header.width, bytes.data(), 4);
  std::memcpy(&header.height, bytes.data() + 4, 4);
  std::memcpy(&header.planes, bytes.data() + 8, 2);
  std::memcpy(&header.bit_count, bytes.data() + 10, 2);
  std::memcpy(&header.compression, bytes.data() + 12, 4);
  const int64_t pixels = static_cast<int64_t>(header.width) * std::abs(static_cast<int64_t>(header.height));
  if (pixels > 4'000'000) return;
  std::span<const uint8_t> rest = bytes.subspan(16);
  const size_t entries = rest.empty() ? 0 : std::min<size_t>(rest[0], (rest.size() - 1) / 4);
  std::vector<platform::ColourTableEntry> colours(entries);
  if (entries) std::memcpy(colours.data(), rest.data() + 1, entries * 4);
  const platform::LoadResult<platform::Bitmap> r = platform::bitmap_from_rows(header, colours, rest.subspan(std::min(rest.size(), 1 + entries * 4)));
  if (r.ok() && (r.value().width() != header.width || r.value().height() != std::abs(header.height))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  decode(bytes);
  convert_rows(bytes);
  return 0;
}
