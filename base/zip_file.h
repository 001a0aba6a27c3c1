#pragma once

#include <cstdint>
#include <string>

#include "base/file.h"
#include "base/nocopy.h"
#include "base/streams.h"

namespace liba {

// Reads the members of a ZIP archive by walking its local headers from the
// start; the central directory is never read. Only stored members are
// readable: the walk ends at the first member whose compressed and
// uncompressed sizes differ, at anything that is not a local header, and at a
// short read. The reader operations work on the current member; nothing can
// be written.
class ZipFile : public ResourceReaderWriterBase, Nocopy {
 public:
  // Opens the archive (path macros allowed); the first member is found with
  // next_member.
  explicit ZipFile(const std::u16string& path);

  // Makes the next member current and answers its name; empty when the walk
  // has ended, after which there is no current member.
  std::u16string next_member();
  // Restarts the walk and steps until a member of that name is current.
  // Names compare as paths: path macros expanded, one trailing separator
  // dropped, case ignored.
  bool find_member(const std::u16string& name);

  uint32_t read(void* destination, uint32_t n) override;
  uint32_t skip(uint32_t n) override;
  uint32_t write(const void*, uint32_t) override { return 0; }
  // Where the current member's data lies in the archive.
  virtual uint32_t member_offset() const { return data_offset_; }

  bool is_open() const { return file_.is_open(); }
  // Bytes of the current member that the archive file really holds, which
  // for a cut-off archive is less than its size.
  uint32_t member_bytes_present();

 protected:
  uint32_t do_size() override { return member_size_; }
  bool do_seek(uint32_t position) override;
  uint32_t do_tell() override { return position_; }

 private:
  void end_walk();
  uint32_t left() const;

  os::File file_;
  uint32_t next_header_ = 0;
  uint32_t position_ = 0;
  uint32_t data_offset_ = 0;
  uint32_t member_size_ = 0;
};

}  // namespace liba
