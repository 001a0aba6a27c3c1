/*
 * Finds how much physical memory is available by trying sources in order: the replacement function
 * if one is set, then the meminfo file, then sysinfo. An empty answer from the file leads on to
 * sysinfo, while the replacement's answer is final even when empty.
 */
#include "platform/audio/free_memory.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<AvailableMemorySource> g_source{nullptr};

std::optional<uint64_t> read_meminfo(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return std::nullopt;
  char line[256];
  std::optional<uint64_t> available;
  while (std::fgets(line, sizeof line, file)) {
    unsigned long long kilobytes = 0;
    // Lines with another label do not match and are skipped; a value of 2048 kB becomes 2097152
    // bytes.
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
      available = static_cast<uint64_t>(kilobytes) * 1024;
      break;
    }
  }
  std::fclose(file);
  return available;
}

// Older kernels, or no /proc: free memory plus buffers undercounts what could
// be reclaimed, which errs on the careful side.
std::optional<uint64_t> read_sysinfo() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return std::nullopt;
  // Both counts are in units of mem_unit bytes; the cast makes the sum and product 64 bits wide
  // even where unsigned long is narrower.
  return (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

}  // namespace

std::optional<uint64_t> available_physical_memory(const std::string& meminfo_path) {
  if (std::optional<uint64_t> available = read_meminfo(meminfo_path)) return available;
  return read_sysinfo();
}

std::optional<uint64_t> available_physical_memory() {
  if (AvailableMemorySource source = g_source.load()) return source();
  return available_physical_memory("/proc/meminfo");
}

void set_available_memory_source(AvailableMemorySource source) { g_source.store(source); }

}  // namespace platform
