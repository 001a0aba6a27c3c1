#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The root folders of the mounted storage cards, in the order the system
// lists its mounts: every mount whose block device is removable, or is an
// SD card in a card slot (which such slots do not mark removable).
// SONALIN_STORAGE_CARDS, when set, replaces the lookup: the folders it lists,
// separated by ":" (none when it is empty), for tests and for machines
// without cards.
std::vector<std::u16string> storage_cards();

// The lookup over a mount table in the form of /proc/self/mounts and a folder
// laid out as /sys/class/block.
std::vector<std::string> removable_mounts(std::string_view mount_table, const std::string& block_class_folder);

// A field of the mount table with its octal escapes ("\040" for a blank)
// turned back into the characters; a backslash that starts no escape stays.
std::string unescape_mount_field(std::string_view field);

}  // namespace platform
