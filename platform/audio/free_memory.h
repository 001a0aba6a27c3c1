#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Bytes of physical memory available to programs: MemAvailable of
// /proc/meminfo, else the kernel's free and buffer memory; nothing when
// neither can be read. Unknown is not the same as none.
std::optional<uint64_t> available_physical_memory();

// The same, reading MemAvailable from another file (for tests).
std::optional<uint64_t> available_physical_memory(const std::string& meminfo_path);

// Tests pretend another amount; nullptr reads the system again.
using AvailableMemorySource = std::optional<uint64_t> (*)();
void set_available_memory_source(AvailableMemorySource source);

}  // namespace platform
