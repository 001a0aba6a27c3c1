#pragma once

#include <cstdint>
#include <string>

// Telling cheaply whether the store may have changed, so that a value read
// on every trace statement is read again only when it can differ. Internal
// to platform/registry: the store calls these under its own lock.
namespace platform::registry::watch {

// Watches the store's file from now on, in place of any earlier file: a
// thread waits on inotify for the file to be replaced, edited, removed or
// made, by this process or any other. A store in memory needs no watch.
// Cheap when the file is watched already; tried again on the next call when
// the folder is missing or cannot be watched.
void follow(const std::string& path);

// Counts a change this process made or a switch to another store.
void note_change();

// A number that moves whenever the store may have changed since it was last
// answered. While nothing watches the file it moves on every call, so that
// callers look at the store each time.
uint64_t changes();

}  // namespace platform::registry::watch
