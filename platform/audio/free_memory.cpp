#include "platform/audio/free_memory.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

std::atomic<AvailableMemorySource> g_source{nullptr};

uint64_t read_meminfo() {
  std::FILE* file = std::fopen("/proc/meminfo", "r");
  if (!file) return 0;
  char line[256];
  uint64_t available = 0;
  while (std::fgets(line, sizeof line, file)) {
    unsigned long long kilobytes = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1) {
      available = kilobytes * 1024;
      break;
    }
  }
  std::fclose(file);
  return available;
}

}  // namespace

uint64_t available_physical_memory() {
  if (AvailableMemorySource source = g_source.load()) return source();
  return read_meminfo();
}

void set_available_memory_source(AvailableMemorySource source) { g_source.store(source); }

}  // namespace platform
