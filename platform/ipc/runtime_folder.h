#pragma once

#include <string>
#include <sys/types.h>

namespace platform::ipc {

// The folder where the processes of one user meet: named locks and the
// sockets through which each process offers its windows. It is
// $XDG_RUNTIME_DIR/sonalin, or, without that variable, sonalin-<uid> in the
// temporary folder. Created on first use with mode 0700; the empty text when
// it cannot be made private (it belongs to someone else, or is no folder).
std::string runtime_folder();

// True when the path is a real folder (not a link) owned by `owner` that
// nobody else may enter. A folder of the owner's with looser rights is
// tightened first.
bool make_private_folder(const std::string& path, uid_t owner);

}  // namespace platform::ipc
