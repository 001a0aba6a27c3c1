#pragma once

#include <string>
#include <vector>

#include "tools/skinc/skin_source.h"

namespace skinc {

struct PackedSkin {
  std::vector<std::string> members;  // what went into the archive
  std::vector<std::string> copied;   // loose pictures put beside the skin
};

// Compiles the source and writes the skin file: a stored archive holding the
// binary skin (as "<output stem>.skin") and the GIF and BMP pictures of its
// picture list, with their "_1", "_8" and "_x2" variants, from the picture
// folder; PNG and JPEG pictures are only read loose, so they are copied
// beside the skin file. With `plain`, the binary skin alone is written.
// Fails when a picture of the list has no image in any form.
liba::LoadResult<PackedSkin> build_skin_file(const std::string& source_path, const std::string& output_path,
                                   const std::string& picture_folder, bool plain);

}  // namespace skinc
