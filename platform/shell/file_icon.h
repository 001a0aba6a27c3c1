#pragma once

#include <optional>
#include <string>

#include "platform/gfx/icon.h"

namespace platform {

// The shell's small icon of a file: here the file itself when it is a
// picture (PNG with its transparency; BMP, GIF and JPEG opaque), at the
// small icon size of the device screen (16 pixels at 96 pixels per inch).
// Nothing when the file is missing or no picture.
std::optional<Icon> small_file_icon(const std::u16string& path);

}  // namespace platform
