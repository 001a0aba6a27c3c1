/*
 * Turns the bytes of a picture file into a 32-bit bitmap through SDL_image, and saves a bitmap as
 * a PNG file. Decoding starts with tests on the raw bytes alone: format, claimed size, PNG chunks,
 * side limit, and whether that many bytes can hold that many pixels. Only what passes them reaches
 * a decoder. The decoded surface is then converted to ARGB8888, copied row by row into a Bitmap
 * and freed, and every refusal on the way carries its reason as text.
 */
#include "platform/gfx/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "platform/gfx/picture_header.h"
#include "platform/text/utf.h"

namespace platform {
namespace {

const char* name_of(PictureFormat format) {
  switch (format) {
    case PictureFormat::bmp: return "BMP";
    case PictureFormat::gif: return "GIF";
    case PictureFormat::jpeg: return "JPEG";
    case PictureFormat::png: return "PNG";
    case PictureFormat::unknown: break;
  }
  return "unknown";
}

// Each format through its own loader, so that bytes of another kind never
// reach a decoder that guesses.
SDL_Surface* load(PictureFormat format, SDL_RWops* source) {
  switch (format) {
    case PictureFormat::bmp: return IMG_LoadBMP_RW(source);
    case PictureFormat::gif: return IMG_LoadGIF_RW(source);
    case PictureFormat::jpeg: return IMG_LoadJPG_RW(source);
    case PictureFormat::png: return IMG_LoadPNG_RW(source);
    case PictureFormat::unknown: break;
  }
  return nullptr;
}

std::u16string decimal(int64_t value) { return from_utf8(std::to_string(value)); }

Bitmap to_bitmap(SDL_Surface* surface, bool keep_alpha) {
  Bitmap bitmap(surface->w, surface->h);
  // Without alpha the top byte is cleared, so 0xFF102030 is stored as 0x00102030.
  const Pixel alpha_mask = keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    // The pitch counts bytes and may exceed width * 4, so the row is found with byte arithmetic
    // before the cast to pixels.
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                       static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
    Pixel* out = bitmap.row(y);
    for (int32_t x = 0; x < bitmap.width(); ++x) out[x] = in[x] & alpha_mask;
  }
  return bitmap;
}

}  // namespace

LoadResult<Bitmap> decode_picture(std::span<const uint8_t> bytes) {
  using Result = LoadResult<Bitmap>;
  const PictureFormat format = picture_format(bytes);
  if (format == PictureFormat::unknown) return Result::failure(u"not a BMP, GIF, JPEG or PNG picture");
  const std::u16string kind = from_utf8(name_of(format));
  const std::optional<Size> size = picture_size(bytes);
  // SDL takes the length as an int, so this test has to come before the cast below.
  if (!size || bytes.size() > INT_MAX) return Result::failure(u"damaged " + kind + u" header");
  if (format == PictureFormat::png && !picture_header::png_chunks_complete(bytes))
    return Result::failure(u"PNG picture is cut off or its chunks are damaged");
  const std::u16string dimensions = decimal(size->width) + u" x " + decimal(size->height) + u" pixels";
  if (size->width > max_picture_side || size->height > max_picture_side)
    return Result::failure(kind + u" picture of " + dimensions + u" is too large");
  if (!picture_header::bytes_can_hold(format, *size, bytes))
    return Result::failure(kind + u" picture of " + dimensions + u" cannot be held by its " +
                           decimal(static_cast<int64_t>(bytes.size())) + u" bytes");
  // The stream reads the caller's bytes in place, without a copy.
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = source ? load(format, source) : nullptr;
  // The loaders leave the stream open, so it is closed here whether or not decoding worked.
  if (source) SDL_RWclose(source);
  if (!decoded) return Result::failure(u"damaged " + kind + u" picture: " + from_utf8(IMG_GetError()));
  // The handheld's decompressor knows no transparent colour.
  if (format != PictureFormat::png) SDL_SetColorKey(decoded, SDL_FALSE, 0);
  // Palette and 24-bit surfaces become 32 bits a pixel here, which to_bitmap relies on when it
  // reads uint32_t.
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!converted) return Result::failure(kind + u" picture could not be converted: " + from_utf8(SDL_GetError()));
  // This failure stands unless the decoded sides are within the limit too; the earlier test saw
  // only what the header claimed.
  Result result = Result::failure(kind + u" picture is larger than its header said");
  if (converted->w <= max_picture_side && converted->h <= max_picture_side) {
    SDL_LockSurface(converted);
    Bitmap bitmap = to_bitmap(converted, format == PictureFormat::png);
    SDL_UnlockSurface(converted);
    result = bitmap.empty() ? Result::failure(kind + u" picture has no pixels") : Result(std::move(bitmap));
  }
  SDL_FreeSurface(converted);
  return result;
}

// Both pixel formats have the same 32-bit layout, and RGB888 ignores the top byte, so leaving the
// alpha out needs no second buffer. The pitch of width * 4 relies on rows without gaps between
// them: 10 pixels take 40 bytes. Freeing the surface does not free the pixels, which stay with the
// bitmap.
bool write_png(const Bitmap& bitmap, const std::string& path, PngAlpha alpha) {
  if (bitmap.empty()) return false;
  // The bitmap's own pixels, read in place: ARGB8888 is its byte order.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Pixel*>(bitmap.pixels().data()), bitmap.width(), bitmap.height(), 32, bitmap.width() * 4,
      alpha == PngAlpha::keep ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
  if (!surface) return false;
  const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  return written;
}

}  // namespace platform
