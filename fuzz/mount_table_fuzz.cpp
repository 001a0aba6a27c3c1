// The mount table is the kernel's text, but its mount points are whatever
// names users and programs gave them. Whatever it holds, the card lookup must
// neither crash nor hang, must answer only absolute folders, and must never
// look outside the block class folder for a device's marks.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/shell/storage_cards.h"

namespace {

// One removable disk with a partition, so that accepted devices are reached.
const std::string& block_class_folder() {
  static const std::string folder = [] {
    std::string root = "/tmp/sonalin-fuzz-mounts-XXXXXX";
    if (!::mkdtemp(root.data())) std::abort();
    ::mkdir((root + "/sdb").c_str(), 0700);
    ::mkdir((root + "/sdb/sdb1").c_str(), 0700);
    std::ofstream(root + "/sdb/removable") << "1\n";
    std::ofstream(root + "/sdb/sdb1/partition") << "1\n";
    return root;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& folder : platform::removable_mounts(text, block_class_folder()))
    if (folder.empty() || folder[0] != '/' || folder.size() > size) std::abort();
  if (platform::unescape_mount_field(text).size() > size) std::abort();
  return 0;
}
