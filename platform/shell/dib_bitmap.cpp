#include "platform/shell/dib_bitmap.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/text/utf.h"

namespace platform {

namespace {

// Far more than the largest picture the decoder accepts; a bigger file is
// no picture, and is not read into memory whole.
constexpr std::streamoff kLargestFile = 512ll << 20;

}  // namespace

std::optional<Bitmap> load_dib_bitmap(const std::u16string& path) {
  std::ifstream in(to_utf8(path), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kLargestFile) return std::nullopt;
  in.seekg(0);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  LoadResult<Bitmap> decoded = decode_picture(bytes);
  if (!decoded.ok()) return std::nullopt;
  return std::move(decoded).value();
}

}  // namespace platform
