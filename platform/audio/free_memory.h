#pragma once

#include <cstdint>

namespace platform {

// Bytes of physical memory available to programs (MemAvailable of
// /proc/meminfo); 0 when it cannot be read.
uint64_t available_physical_memory();

// Tests pretend another amount; nullptr reads the system again.
using AvailableMemorySource = uint64_t (*)();
void set_available_memory_source(AvailableMemorySource source);

}  // namespace platform
