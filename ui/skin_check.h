#pragma once

#include "base/load_result.h"
#include "ui/skin_format.h"

// Whether a binary skin may be used, and if not, why. Skins come from
// outside the program: nothing in one is trusted before these checks.
namespace rirezar::skin_format {

// The size, the magic and the two fixed text fields.
liba::LoadResult<void> check_header(const SkinBytes& skin);

// Everything beyond the header: every node, name, table, text, picture
// index and font value lies within the skin and within the picture and
// font lists, and the names block holds the pictures and fonts the header
// counts. Each node is reached once, and the skin keeps within the bounds
// of skin_format.h.
liba::LoadResult<void> check_structure(const SkinBytes& skin);

}  // namespace rirezar::skin_format
