/*
 * Walks an archive once at construction, turning the local header of each stored member into a
 * table entry, then serves data from those entries. next_member and find_member pick an entry
 * through make_current, which moves the file to that member's data; read and skip go on from
 * there, cut to what is left of the member. position_ and the place in the file have to move
 * together, because a read starts wherever the file stands.
 */
#include "base/zip_file.h"

#include <algorithm>
#include <string>

#include "base/paths.h"
#include "base/text.h"
#include "platform/bytes/byte_order.h"

namespace liba {
namespace {

constexpr uint32_t local_header_signature = 0x04034B50;
constexpr uint32_t local_header_size = 30;

}  // namespace

ZipFile::ZipFile(const std::u16string& path) : file_(path, os::File::read_mode) {
  archive_size_ = file_.size();
  const std::u16string end = walk();
  if (!file_.is_open())
    load_result_ = LoadResult<void>::failure(u"cannot open the file");
  else if (members_.empty())
    load_result_ = LoadResult<void>::failure(end);
}

std::u16string ZipFile::walk() {
  uint64_t header = 0;
  uint8_t fields[local_header_size];
  for (;;) {
    // An intact archive ends here too: the central directory follows the last member and has
    // another signature. The constructor uses the text only when no member was found.
    if (!file_.seek(static_cast<uint32_t>(header)) || file_.read(fields, local_header_size) != local_header_size ||
        platform::load_le32(fields) != local_header_signature)
      return u"not an archive";
    const uint32_t compressed = platform::load_le32(fields + 18);
    const uint32_t size = platform::load_le32(fields + 22);
    const uint16_t name_length = platform::load_le16(fields + 26);
    const uint16_t extra_length = platform::load_le16(fields + 28);
    std::string narrow(name_length, '\0');
    // A member whose data would run past what a 32-bit offset can name cannot
    // be followed by another: the walk ends there too, and so it does at a
    // member without a name, which a walk could not tell from its end.
    const uint64_t data = header + local_header_size + name_length + extra_length;
    if (compressed != size) return u"a member is compressed: only stored members are read";
    if (name_length == 0 || file_.read(narrow.data(), name_length) != name_length || data + size > UINT32_MAX)
      return u"a member header is damaged";
    Member member;
    os::to_wide(narrow, member.name);
    member.data_offset = static_cast<uint32_t>(data);
    member.size = size;
    // Has to come before the push below, while size() is still this member's index and its name
    // has not been moved away. try_emplace leaves an existing key alone, so the first of two equal
    // names wins.
    by_path_.try_emplace(os::expand_path_lower(member.name), members_.size());
    members_.push_back(std::move(member));
    header = data + size;
  }
}

// With next_ at the end, next_member also answers empty after a failed find_member.
void ZipFile::end_walk() {
  next_ = members_.size();
  clear_current();
}

void ZipFile::clear_current() {
  position_ = 0;
  data_offset_ = 0;
  member_size_ = 0;
}

void ZipFile::make_current(size_t index) {
  const Member& member = members_[index];
  next_ = index + 1;
  data_offset_ = member.data_offset;
  member_size_ = member.size;
  position_ = 0;
  file_.seek(data_offset_);
}

std::u16string ZipFile::next_member() {
  if (next_ >= members_.size()) {
    end_walk();
    return {};
  }
  make_current(next_);
  return members_[next_ - 1].name;
}

bool ZipFile::find_member(const std::u16string& name) {
  const auto found = by_path_.find(os::expand_path_lower(name));
  if (found == by_path_.end()) {
    end_walk();
    return false;
  }
  make_current(found->second);
  return true;
}

// do_seek can put position_ past the end; without the test, 100 - 120 would wrap to a huge count.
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

// An archive of 150 bytes with data at 100 and a member size of 80 gives 50.
uint32_t ZipFile::member_bytes_present() const {
  if (archive_size_ <= data_offset_) return 0;
  return std::min(member_size_, archive_size_ - data_offset_);
}

}  // namespace liba
