/*
 * Builds a ZIP archive in memory with its members stored uncompressed. A first pass writes each
 * member behind its local header and notes offset and CRC; a second writes the central directory
 * from those notes, and the end record closes the archive. With a fixed date and time, the same
 * members always give the same bytes.
 */
#include "tools/skinc/zip_writer.h"

#include <array>

#include "platform/bytes/byte_order.h"

namespace skinc {
namespace {

// Year since 1980, month and day packed into 16 bits. Month and day count from 1, so a plain 0
// would be no valid date.
constexpr uint16_t dos_date_1980_01_01 = (0 << 9) | (1 << 5) | 1;

void put16(std::vector<uint8_t>& out, uint32_t v) { platform::append_le16(out, static_cast<uint16_t>(v)); }

void put32(std::vector<uint8_t>& out, uint32_t v) { platform::append_le32(out, v); }

// Version, flags, method (stored), time, date, CRC and both sizes: the part
// a local header and a central directory entry share.
void put_member_fields(std::vector<uint8_t>& out, const ArchiveMember& m, uint32_t crc) {
  put16(out, 10);
  put16(out, 0x0800);  // names are UTF-8
  put16(out, 0);
  put16(out, 0);
  put16(out, dos_date_1980_01_01);
  put32(out, crc);
  put32(out, static_cast<uint32_t>(m.bytes.size()));
  put32(out, static_cast<uint32_t>(m.bytes.size()));
  put16(out, static_cast<uint32_t>(m.name.size()));
  // No extra field, so the name is the last thing before a member's bytes.
  put16(out, 0);
}

}  // namespace

uint32_t crc32(const std::vector<uint8_t>& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shifts, one per bit: 128 becomes 1 after seven of them, and the eighth gives
      // 0xEDB88320.
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  // For empty input the two inversions cancel out, and the result is 0.
  return c ^ 0xFFFFFFFFu;
}

std::vector<uint8_t> stored_archive(const std::vector<ArchiveMember>& members) {
  std::vector<uint8_t> out;
  std::vector<uint32_t> offsets, crcs;
  for (const ArchiveMember& m : members) {
    // Noted before the header is written, as the directory points to the header and not to the
    // data.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    crcs.push_back(crc32(m.bytes));
    put32(out, 0x04034B50);
    put_member_fields(out, m, crcs.back());
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), m.bytes.begin(), m.bytes.end());
  }
  const uint32_t directory = static_cast<uint32_t>(out.size());
  for (size_t i = 0; i < members.size(); ++i) {
    put32(out, 0x02014B50);
    put16(out, 10);  // made by
    put_member_fields(out, members[i], crcs[i]);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    put32(out, 0);  // external attributes
    put32(out, offsets[i]);
    out.insert(out.end(), members[i].name.begin(), members[i].name.end());
  }
  // Measured before the end record is appended, which does not belong to the directory.
  const uint32_t directory_size = static_cast<uint32_t>(out.size()) - directory;
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  // Written twice: the entries on this disk and the entries in total, equal in an archive of one
  // part.
  put16(out, static_cast<uint32_t>(members.size()));
  put16(out, static_cast<uint32_t>(members.size()));
  put32(out, directory_size);
  put32(out, directory);
  put16(out, 0);
  return out;
}

}  // namespace skinc
