#pragma once

#include <optional>
#include <string>

#include "platform/gfx/bitmap.h"

namespace platform {

// The shell's picture loader: a whole BMP (or GIF, JPEG, PNG) file as a
// bitmap, its size that of the picture; nothing when the file cannot be
// read or is no picture.
std::optional<Bitmap> load_dib_bitmap(const std::u16string& path);

}  // namespace platform
