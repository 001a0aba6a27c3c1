#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tools/skinc/skin_model.h"
#include "tools/skinc/skin_source.h"

namespace skinc {

// Reads a binary skin back into a skin: forms in the order the form search
// walks them, controls and kinds in name order. Refuses what the program
// would refuse as invalid.
liba::LoadResult<Skin> decompile_skin(std::span<const uint8_t> bytes);

// The binary skin of a skin file: the archive member whose name ends in
// ".skin", or the whole file.
liba::LoadResult<std::vector<uint8_t>> read_skin_file(const std::u16string& path);

}  // namespace skinc
