/*
 * Turns a picture name into the image and mask bitmaps for one scale. A scale other than 1 first
 * tries the prescaled name; when that gives no image, the plain name is loaded and its bitmaps are
 * stretched. Both attempts fill the same SkinBitmap, so whether an image arrived is read from it,
 * while the results they return keep the reasons for a final failure.
 */
#include "ui/skin_bitmap.h"

#include <optional>

#include "base/fatal_error.h"
#include "base/log.h"
#include "platform/gfx/device_context.h"
#include "platform/gfx/raster.h"
#include "ui/zipped_image.h"

namespace rirezar {
namespace {

// A mask that is there but damaged leaves the picture without it, and the
// log says why.
platform::Bitmap load_mask(const std::u16string& name, const std::u16string& folder, liba::ZipFile& archive,
                           int bit_depth) {
  liba::LoadResult<platform::Bitmap> mask = load_zipped_image(name, folder, archive, bit_depth);
  if (!mask.ok()) liba::log_load_failure(u"mask " + name, mask.reason());
  return std::move(mask).value();
}

// Image and mask under one name, from the archive or beside it; fails when
// the image is there but damaged.
liba::LoadResult<void> load_image_and_mask(liba::ZipFile& archive, const std::u16string& skin_file,
                                           const std::u16string& name, SkinBitmap& out) {
  const std::u16string folder = skin_folder(skin_file);
  liba::LoadResult<platform::Bitmap> image = load_zipped_image(name, folder, archive, 0);
  if (!image.ok()) return liba::LoadResult<void>::failure(image.reason());
  out.image = std::move(image).value();
  // The screen's pixels carry no alpha: a PNG's own would leak into the
  // blend of an alpha picture, whose opacity is its mask's alone.
  for (platform::Pixel& p : out.image.pixels()) p &= 0x00FFFFFFu;
  // No image and no damage counts as success; the caller tells this case by has_image() and may
  // try another name.
  if (!out.has_image()) return liba::LoadResult<void>::success();
  // The "_1" mask wins: "_8" is looked for when "_1" gave no bitmap, and alpha is set just when
  // "_8" gave one.
  out.mask = load_mask(name + u"_1", folder, archive, 0);
  if (!out.has_mask()) {
    out.mask = load_mask(name + u"_8", folder, archive, 24);
    out.alpha = out.has_mask();
  }
  // The loaded size is kept: a plain 20 x 10 image at scale 2 stays 20 x 10 here though its bitmap
  // becomes 40 x 20.
  out.width = out.image.width();
  out.height = out.image.height();
  return liba::LoadResult<void>::success();
}

platform::Bitmap enlarged(const platform::Bitmap& small, int32_t scale) {
  platform::Bitmap big(small.width() * scale, small.height() * scale);
  // The handheld fails to select a bitmap it could not make; so do we.
  if (big.empty()) os::fatal_error(u"HDCSelector::HDCSelector", u"Failed to select bitmap into context");
  platform::DeviceContext to, from;
  to.select_bitmap(&big);
  from.select_bitmap(const_cast<platform::Bitmap*>(&small));
  platform::stretch_rect(to, platform::Rect{0, 0, big.width(), big.height()}, from,
                         platform::Rect{0, 0, small.width(), small.height()}, platform::SRCCOPY);
  return big;
}

std::u16string decimal(int32_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string skin_folder(const std::u16string& skin_file) {
  const size_t separator = skin_file.find_last_of(u"/\\");
  return separator == std::u16string::npos ? u"." : skin_file.substr(0, separator);
}

liba::LoadResult<SkinBitmap> load_skin_bitmap(const std::u16string& skin_file, const std::u16string& name,
                                              int32_t scale, liba::ZipFile* archive) {
  // Declared at function level so that an archive opened for this call outlives the pointer to it.
  std::optional<liba::ZipFile> own;
  if (!archive) archive = &own.emplace(skin_file);
  SkinBitmap out;
  out.scale = scale;
  out.name = name;
  liba::LoadResult<void> prescaled = liba::LoadResult<void>::success();
  if (scale != 1) {
    // Damage here is not final: the reason is kept and the plain name still gets its chance.
    prescaled = load_image_and_mask(*archive, skin_file, name + u"_x" + decimal(scale), out);
    if (out.has_image()) return out;
  }
  // Reusing out is sound because an attempt without an image returns before it touches the mask,
  // alpha or size.
  const liba::LoadResult<void> plain = load_image_and_mask(*archive, skin_file, name, out);
  if (!out.has_image()) {
    // Damage to the prescaled image is reported ahead of damage to the plain one; the not-found
    // text stands when neither was damaged.
    const std::u16string reason =
        !prescaled.ok() ? prescaled.reason()
        : !plain.ok()   ? plain.reason()
                        : u"no " + name + u".gif or .bmp in the archive, nor " + name +
                            u".png, .bmp, .gif or .jpg in " + skin_folder(skin_file);
    return liba::LoadResult<SkinBitmap>::failure(reason, std::move(out));
  }
  if (scale == 1) return out;
  liba::TextOStream<char16_t>& log = os::get_log();
  log << u"bmp: Width=" << out.width << u" Height=" << out.height << u" bmBitsPixel="
      << platform::Bitmap::bits_per_pixel << u" bmPlanes=" << platform::Bitmap::planes << u"\n";
  // Image and mask grow by the same factor, so their pixels still line up.
  out.image = enlarged(out.image, scale);
  if (out.has_mask()) {
    log << u"bitmap_info_a: bmBitsPixel=" << platform::Bitmap::bits_per_pixel
        << u" bmPlanes=" << platform::Bitmap::planes << u"\n";
    out.mask = enlarged(out.mask, scale);
  }
  return out;
}

}  // namespace rirezar
