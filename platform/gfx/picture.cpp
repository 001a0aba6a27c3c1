#include "platform/gfx/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "platform/gfx/picture_header.h"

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

Bitmap to_bitmap(SDL_Surface* surface, bool keep_alpha) {
  Bitmap bitmap(surface->w, surface->h);
  const Pixel alpha_mask = keep_alpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
  for (int32_t y = 0; y < bitmap.height(); ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                       static_cast<size_t>(y) * static_cast<size_t>(surface->pitch));
    Pixel* out = bitmap.row(y);
    for (int32_t x = 0; x < bitmap.width(); ++x) out[x] = in[x] & alpha_mask;
  }
  return bitmap;
}

}  // namespace

BitmapResult decode_picture(std::span<const uint8_t> bytes) {
  BitmapResult result;
  const PictureFormat format = picture_format(bytes);
  if (format == PictureFormat::unknown) {
    result.error = "not a BMP, GIF, JPEG or PNG picture";
    return result;
  }
  const std::optional<Size> size = picture_size(bytes);
  if (!size || bytes.size() > INT_MAX) {
    result.error = std::string("damaged ") + name_of(format) + " header";
    return result;
  }
  if (format == PictureFormat::png && !picture_header::png_chunks_complete(bytes)) {
    result.error = "PNG picture is cut off or its chunks are damaged";
    return result;
  }
  if (size->width > max_picture_side || size->height > max_picture_side) {
    result.error = std::string(name_of(format)) + " picture of " + std::to_string(size->width) + " x " +
                   std::to_string(size->height) + " pixels is too large";
    return result;
  }
  if (!picture_header::bytes_can_hold(format, *size, bytes)) {
    result.error = std::string(name_of(format)) + " picture of " + std::to_string(size->width) + " x " +
                   std::to_string(size->height) + " pixels cannot be held by its " + std::to_string(bytes.size()) +
                   " bytes";
    return result;
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = source ? load(format, source) : nullptr;
  if (source) SDL_RWclose(source);
  if (!decoded) {
    result.error = std::string("damaged ") + name_of(format) + " picture: " + IMG_GetError();
    return result;
  }
  // The handheld's decompressor knows no transparent colour.
  if (format != PictureFormat::png) SDL_SetColorKey(decoded, SDL_FALSE, 0);
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (!converted) {
    result.error = std::string(name_of(format)) + " picture could not be converted: " + SDL_GetError();
    return result;
  }
  if (converted->w > max_picture_side || converted->h > max_picture_side) {
    result.error = std::string(name_of(format)) + " picture is larger than its header said";
  } else {
    SDL_LockSurface(converted);
    result.bitmap = to_bitmap(converted, format == PictureFormat::png);
    SDL_UnlockSurface(converted);
    if (result.bitmap.empty()) result.error = std::string(name_of(format)) + " picture has no pixels";
  }
  SDL_FreeSurface(converted);
  return result;
}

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
