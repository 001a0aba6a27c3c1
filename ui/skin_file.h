#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/zip_file.h"

namespace rirezar {

// The bytes of a binary skin as a skin file holds them: the first archive
// member whose name ends in ".skin" (case ignored), or else the whole file.
struct SkinFileBytes {
  std::vector<uint8_t> bytes;
  bool from_archive = false;
  // False for a file that could not be opened, a read that came short, or a
  // skin larger than any skin may be (which is not read at); what was read
  // is kept.
  bool complete = false;
};

SkinFileBytes read_skin_file(const std::u16string& path);
// The same from the skin file's archive, opened already.
SkinFileBytes read_skin_file(liba::ZipFile& archive, const std::u16string& path);

}  // namespace rirezar
