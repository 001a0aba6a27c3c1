#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skinc {

struct ArchiveMember {
  std::string name;  // UTF-8
  std::vector<uint8_t> bytes;
};

// A ZIP archive of stored (uncompressed) members, with its central
// directory, so that any archive tool lists and extracts it too. Dates are
// fixed, so the same members always make the same archive.
std::vector<uint8_t> stored_archive(const std::vector<ArchiveMember>& members);

uint32_t crc32(const std::vector<uint8_t>& bytes);

}  // namespace skinc
