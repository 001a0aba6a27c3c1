#pragma once

#include <cstdint>
#include <string>

#include "base/load_result.h"
#include "base/zip_file.h"
#include "platform/gfx/bitmap.h"

namespace rirezar {

// The bitmaps of one picture name of one skin file at one scale, shared by
// every picture that shows it.
struct SkinBitmap {
  int32_t width = 0;  // of the loaded image, before any enlargement
  int32_t height = 0;
  platform::Bitmap image;
  // Transparency ("_1": black transparent, white opaque) or, with the alpha
  // flag, opacity in the blue channel ("_8"). Empty when there is none.
  platform::Bitmap mask;
  bool alpha = false;
  int32_t scale = 1;
  std::u16string name;

  bool has_image() const { return !image.empty(); }
  bool has_mask() const { return !mask.empty(); }
};

// Loads the picture from the skin file's archive or the files beside it: at
// scale 2 the prescaled "<name>_x2" as it is when it exists, else the
// picture enlarged. An image that cannot be found or read fails, saying
// why, with the bitmap without an image. The archive is the skin file's,
// opened already, or null to open it here.
liba::LoadResult<SkinBitmap> load_skin_bitmap(const std::u16string& skin_file, const std::u16string& name,
                                              int32_t scale, liba::ZipFile* archive = nullptr);

// The folder a skin file lies in, where its loose pictures are.
std::u16string skin_folder(const std::u16string& skin_file);

}  // namespace rirezar
