/*
 * Turns a picture file into a small square icon. The file is read whole, decoded, made opaque
 * unless it is a PNG, and then resampled to the icon size of the device. A failure to read or
 * decode ends in an empty answer.
 */
#include "platform/shell/file_icon.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/gfx/raster.h"
#include "platform/shell/device.h"
#include "platform/text/file_names.h"

namespace platform {
namespace {

// An icon file is small; anything larger is no icon.
constexpr std::streamoff kLargestIconFile = 4 << 20;

std::optional<std::vector<uint8_t>> read_small_file(const std::u16string& path) {
  // Opening at the end makes tellg answer the size, so the limit is checked before any content is
  // read.
  std::ifstream in(to_file_name(path), std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  // A failed tellg answers -1, which this test catches together with an empty file.
  if (size <= 0 || size > kLargestIconFile) return std::nullopt;
  in.seekg(0);
  return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes one source pixel for each target pixel, without blending. Width and height are mapped
// separately, so an oblong picture is stretched to the square.
Bitmap scaled(const Bitmap& picture, int32_t side) {
  Bitmap out(side, side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x)
      out.set_pixel(x, y,
                    picture.pixel(nearest_source(x, picture.width(), side), nearest_source(y, picture.height(), side)));
  return out;
}

}  // namespace

std::optional<Icon> small_file_icon(const std::u16string& path) {
  const std::optional<std::vector<uint8_t>> bytes = read_small_file(path);
  if (!bytes) return std::nullopt;
  LoadResult<Bitmap> decoded = decode_picture(*bytes);
  if (!decoded.ok() || decoded.value().empty()) return std::nullopt;
  // Only a PNG says how much of each pixel covers; the others cover all.
  if (picture_format(*bytes) != PictureFormat::png)
    for (Pixel& p : decoded.value().pixels()) p |= 0xFF000000u;
  // Multiplying first keeps the fraction: a density of 144 gives 2304 / 96 = 24, where 144 / 96
  // alone would round down to 1.
  return Icon{scaled(decoded.value(), 16 * device().density / 96)};
}

}  // namespace platform
