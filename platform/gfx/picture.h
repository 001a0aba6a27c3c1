#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/bitmap_rows.h"
#include "platform/load_result.h"

// Pictures from and to files: BMP, GIF, JPEG and PNG decoded from bytes,
// PNG and BMP written.
namespace platform {

enum class PictureFormat { unknown, bmp, gif, jpeg, png };

// Told by the first bytes, whatever a file name says.
PictureFormat picture_format(std::span<const uint8_t> bytes);

// A picture larger than this either way is refused before it is decoded, as
// the handheld's decompressor refuses it, so that a few bytes claiming a
// huge picture cannot take the memory.
inline constexpr int32_t max_picture_side = 10000;

// True when the bytes hold a whole PNG: the signature and every chunk up to
// its end chunk.
bool png_complete(std::span<const uint8_t> bytes);

// Width and height as the picture's header gives them (for a GIF, the
// larger of the screen and the first image); nothing when the header is
// incomplete or the format unknown.
std::optional<Size> picture_size(std::span<const uint8_t> bytes);

// Decodes a whole picture to a 32-bit bitmap. A PNG keeps its alpha bytes
// (255 where it has none of its own, 0 for transparent pixels); BMP, GIF
// and JPEG pictures come out with alpha 0 everywhere and a GIF's
// transparent colour as it is, as the handheld's decompressor makes them.
// Fails with a reason for anything else, a picture that is too large or
// larger than its bytes can hold, and damaged data.
LoadResult<Bitmap> decode_picture(std::span<const uint8_t> bytes);

// Writes the bitmap as a PNG file: the colours alone, or with the alpha
// bytes when asked. False when it cannot be written (an empty bitmap
// cannot).
enum class PngAlpha { drop, keep };
bool write_png(const Bitmap& bitmap, const std::string& path, PngAlpha alpha = PngAlpha::drop);

// The bitmap's colours as the bytes of a 24-bit bottom-up BMP file, the form
// every picture reader and skin archive takes; its alpha bytes are left out.
std::vector<uint8_t> encode_bmp24(const Bitmap& bitmap);

}  // namespace platform
