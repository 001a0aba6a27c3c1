/*
 * Answers the free space for a folder from a replaceable source when one is set, otherwise from
 * statvfs; the source is atomic, so it can be changed while other threads ask.
 */
#include "platform/shell/free_disk_space.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>

#include "platform/text/file_names.h"

namespace platform {
namespace {

std::atomic<FreeDiskSpaceSource> g_source{nullptr};

}  // namespace

std::optional<uint64_t> free_disk_space(const std::u16string& folder) {
  if (FreeDiskSpaceSource source = g_source.load()) return source(folder);
  struct statvfs st;
  int r;
  do {
    r = ::statvfs(to_file_name(folder).c_str(), &st);
  } while (r != 0 && errno == EINTR);
  if (r != 0) return std::nullopt;
  // The block count is widened first, so the product is formed in 64 bits.
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

void set_free_disk_space_source(FreeDiskSpaceSource source) { g_source.store(source); }

}  // namespace platform
