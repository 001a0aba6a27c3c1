#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Bytes that the user may still write on the volume that holds the folder
// (statvfs: the blocks available to an unprivileged user); nothing when it
// cannot be told, for example for a folder that does not exist. Unknown is
// not the same as none.
std::optional<uint64_t> free_disk_space(const std::u16string& folder);

// Tests pretend another amount; nullptr asks the system again.
using FreeDiskSpaceSource = std::optional<uint64_t> (*)(const std::u16string& folder);
void set_free_disk_space_source(FreeDiskSpaceSource source);

}  // namespace platform
