#pragma once

#include <string>

#include "platform/gfx/bitmap.h"

namespace skin_pictures {

// Writes the bitmap's colours as a 24-bit bottom-up BMP file, the form every
// picture reader takes; its alpha bytes are left out. False when the file
// cannot be written whole.
bool write_bmp24(const platform::Bitmap& bitmap, const std::string& path);

}  // namespace skin_pictures
