#pragma once

#include <string>
#include <sys/types.h>

namespace platform::ipc {

// The folder where the processes of one user meet: named locks and the
// sockets through which each process offers its windows. It is
// $XDG_RUNTIME_DIR/sonalin, or, without that variable, sonalin/runtime in the
// user's state folder ($XDG_STATE_HOME, else ~/.local/state): a place in the
// user's own home, which no other user can take before us as one could in
// the shared temporary folder. Created on first use with mode 0700; the
// empty text when it cannot be made private (it belongs to someone else, is
// no folder, or lies too deep for a socket name).
std::string runtime_folder();

// The folder runtime_folder uses, whether or not it is usable; for telling
// the user which folder is at fault. Empty when no home is known.
std::string runtime_folder_location();

// True when the path is a real folder (not a link) owned by `owner` that
// nobody else may enter. A folder of the owner's with looser rights is
// tightened first.
bool make_private_folder(const std::string& path, uid_t owner);

}  // namespace platform::ipc
