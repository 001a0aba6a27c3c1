#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/load_result.h"
#include "base/zip_file.h"

namespace rirezar {

// The bytes of a binary skin as a skin file holds them: the first archive
// member whose name ends in ".skin" (case ignored), or else the whole file.
struct SkinFileBytes {
  std::vector<uint8_t> bytes;
  bool from_archive = false;
};

// Fails for a file that cannot be opened, a read that comes short (what was
// read is kept) and a skin larger than any skin may be (which is not read
// at all).
liba::LoadResult<SkinFileBytes> read_skin_file(const std::u16string& path);
// The same from the skin file's archive, opened already.
liba::LoadResult<SkinFileBytes> read_skin_file(liba::ZipFile& archive, const std::u16string& path);

}  // namespace rirezar
