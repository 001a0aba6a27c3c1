#pragma once

#include <cstdint>
#include <vector>

#include "tools/skinc/skin_model.h"
#include "tools/skinc/skin_source.h"

namespace skinc {

// Lays the skin out as a binary skin: header, the texts that properties
// name (which must start within the first 65536 bytes), node names, the
// names block, the sorted property tables and the nodes, with controls and
// kinds in balanced search trees and forms in a tree that the form search
// walks in source order. Fails on what the format cannot hold: duplicate
// names where lookups must be unique, too long fixed texts, more than 32
// resolutions, a picture index beyond 255; and on picture names that lead
// out of the skin's folder.
liba::LoadResult<std::vector<uint8_t>> compile_skin(const Skin& skin);

// Whether the program loads the compiled skin, and if not, why: a skin can
// be laid out and still be beyond the bounds of what the program loads (too
// long texts, too many forms, pictures, fonts or auto controls).
liba::LoadResult<void> loadable_by_the_program(const Skin& skin, const std::vector<uint8_t>& binary);

}  // namespace skinc
