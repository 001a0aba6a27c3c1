#include "base/zip_file.h"

#include <algorithm>
#include <string>

#include "base/paths.h"
#include "base/text.h"

namespace liba {
namespace {

constexpr uint32_t local_header_signature = 0x04034B50;
constexpr uint32_t local_header_size = 30;

uint32_t u32_at(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

ZipFile::ZipFile(const std::u16string& path) : file_(path, os::File::read_mode) {}

void ZipFile::end_walk() {
  position_ = 0;
  data_offset_ = 0;
  member_size_ = 0;
}

std::u16string ZipFile::next_member() {
  uint8_t header[local_header_size];
  if (!file_.seek(next_header_) || file_.read(header, local_header_size) != local_header_size ||
      u32_at(header) != local_header_signature) {
    end_walk();
    return {};
  }
  const uint32_t compressed = u32_at(header + 18);
  const uint32_t size = u32_at(header + 22);
  const uint16_t name_length = u16_at(header + 26);
  const uint16_t extra_length = u16_at(header + 28);
  std::string narrow(name_length, '\0');
  // A member whose data would run past what a 32-bit offset can name cannot
  // be followed by another: the walk ends there too.
  const uint64_t data = uint64_t{next_header_} + local_header_size + name_length + extra_length;
  if (compressed != size || file_.read(narrow.data(), name_length) != name_length || data + size > UINT32_MAX) {
    end_walk();
    return {};
  }
  std::u16string name;
  os::to_wide(narrow, name);
  data_offset_ = static_cast<uint32_t>(data);
  member_size_ = size;
  position_ = 0;
  next_header_ = static_cast<uint32_t>(data + size);
  file_.seek(data_offset_);
  return name;
}

bool ZipFile::find_member(const std::u16string& name) {
  const std::u16string wanted = os::expand_path_lower(name);
  next_header_ = 0;
  for (std::u16string member = next_member(); !member.empty(); member = next_member())
    if (os::expand_path_lower(member) == wanted) return true;
  return false;
}

uint32_t ZipFile::left() const { return position_ < member_size_ ? member_size_ - position_ : 0; }

uint32_t ZipFile::read(void* destination, uint32_t n) {
  const uint32_t got = file_.read(destination, std::min(n, left()));
  position_ += got;
  return got;
}

uint32_t ZipFile::skip(uint32_t n) {
  const uint32_t got = file_.skip(std::min(n, left()));
  position_ += got;
  return got;
}

bool ZipFile::do_seek(uint32_t position) {
  position_ = position;
  if (uint64_t{data_offset_} + position > UINT32_MAX) return false;
  return file_.seek(data_offset_ + position);
}

uint32_t ZipFile::member_bytes_present() {
  const uint32_t archive = file_.size();
  if (archive <= data_offset_) return 0;
  return std::min(member_size_, archive - data_offset_);
}

}  // namespace liba
