#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The platform's move-file call, on two native paths. It never replaces a
// file at the destination and never loses the file it moves: within one
// file system the file is renamed; across file systems (another card) it is
// copied beside the destination under a temporary name, flushed, checked
// for its full size, given its place, and only then deleted at the source.
// Any failed step removes what the copy left and keeps the source whole.
// The copy keeps the file's permissions and last-write time, so a note
// keeps the date it was recorded. A change of letter case alone is a move
// of the file onto itself and is done on file systems that ignore case.
// False when the file was not moved.
bool move_file(const std::u16string& from, const std::u16string& to);

// Tests see each piece of a copy across file systems as it is written (the
// bytes written so far) and may act in between, as a card taken out midway.
// An empty function ends the observation.
void set_copy_observer_for_test(std::function<void(uint64_t copied)> observer);

}  // namespace platform
