#pragma once

#include <cstdint>
#include <string>

#include "base/nocopy.h"
#include "base/streams.h"

namespace os {

// A plain file with the four open modes of the program. The name may carry a
// path macro (see expand_path). A file that cannot be opened records
// "can't open file '<name>'" and then answers 0 / false to everything.
class File : public liba::ResourceReaderWriterBase, liba::Nocopy {
 public:
  // create_new makes the file and fails when one of that name exists, so two
  // writers never end up sharing a file.
  enum Mode { read_mode = 0, write_new = 1, append = 2, read_write = 3, create_new = 4 };

  File(const std::u16string& name, int mode);
  ~File() override;

  uint32_t read(void* destination, uint32_t n) override;
  uint32_t write(const void* source, uint32_t n) override;
  uint32_t skip(uint32_t n) override;

  bool flush();
  bool truncate(uint32_t position);
  bool is_open() const { return fd_ >= 0; }

 protected:
  uint32_t do_size() override;
  bool do_seek(uint32_t position) override;
  uint32_t do_tell() override;

 private:
  int fd_ = -1;
};

// Deletes the file (path macros allowed); false when it could not be deleted,
// an absent file included.
bool delete_file(const std::u16string& name);

}  // namespace os
