#pragma once

#include <string_view>

#include "platform/shell/cursor.h"

namespace rirezar {

// The system cursor a skin names ("ARROW", "HAND", "IBEAM", "SIZENESW",
// "SIZENS", "SIZENWSE", "SIZEWE", "WAIT", "SIZEALL", "NO", "HELP",
// "APPSTARTING"; case matters); no cursor for any other text.
platform::Cursor cursor_by_name(std::u16string_view name);

}  // namespace rirezar
