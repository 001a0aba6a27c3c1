#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/file.h"
#include "base/load_result.h"
#include "base/nocopy.h"
#include "base/streams.h"

namespace liba {

// Reads the members of a ZIP archive by walking its local headers from the
// start; the central directory is never read. Only stored members are
// readable: the walk ends at the first member whose compressed and
// uncompressed sizes differ, at anything that is not a local header, and at a
// short read. The reader operations work on the current member; nothing can
// be written.
//
// The archive is walked once, when it is opened, and its members kept in a
// table: a skin's pictures look up several names each, and walking the
// archive again for every one would cost the square of its size.
class ZipFile : public ResourceReaderWriterBase, Nocopy {
 public:
  // Opens the archive (path macros allowed) and walks it; the first member
  // is found with next_member.
  explicit ZipFile(const std::u16string& path);

  // Makes the next member current and answers its name; empty when the walk
  // has ended, after which there is no current member.
  std::u16string next_member();
  // Makes the first member of that name current, as a walk from the start
  // would find it; the walk goes on after it. Names compare as paths: path
  // macros expanded, one trailing separator dropped, case ignored.
  bool find_member(const std::u16string& name);

  uint32_t read(void* destination, uint32_t n) override;
  uint32_t skip(uint32_t n) override;
  uint32_t write(const void*, uint32_t) override { return 0; }
  // Where the current member's data lies in the archive.
  virtual uint32_t member_offset() const { return data_offset_; }

  bool is_open() const { return file_.is_open(); }
  // Whether the walk found a member, and if not, why: the file cannot be
  // opened, is no archive, or its first member is compressed.
  const LoadResult<void>& load_result() const { return load_result_; }
  // Bytes of the current member that the archive file really holds, which
  // for a cut-off archive is less than its size.
  uint32_t member_bytes_present() const;

 protected:
  uint32_t do_size() override { return member_size_; }
  bool do_seek(uint32_t position) override;
  uint32_t do_tell() override { return position_; }

 private:
  struct Member {
    std::u16string name;
    uint32_t data_offset = 0;
    uint32_t size = 0;
  };

  // Why the walk ended where it did, which is what a walk that found no
  // member has to say.
  std::u16string walk();
  void make_current(size_t index);
  void end_walk();
  void clear_current();
  uint32_t left() const;

  os::File file_;
  uint32_t archive_size_ = 0;
  std::vector<Member> members_;
  std::unordered_map<std::u16string, size_t> by_path_;  // the path-compared name: the first member of it
  LoadResult<void> load_result_ = LoadResult<void>::success();
  size_t next_ = 0;
  uint32_t position_ = 0;
  uint32_t data_offset_ = 0;
  uint32_t member_size_ = 0;
};

}  // namespace liba
