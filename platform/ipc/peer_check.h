#pragma once

#include <sys/types.h>

namespace platform::ipc {

// Only processes of our own user may hand us commands or ask for our
// windows; the folder's rights keep others out, and this check stands even
// if those rights were ever loosened.
bool peer_allowed(uid_t peer, uid_t self);

// The user of the process at the other end of a connected Unix socket, by
// the kernel's word; false when it cannot be told.
bool peer_user(int fd, uid_t& user);

// peer_user and peer_allowed against our effective user.
bool peer_is_same_user(int fd);

}  // namespace platform::ipc
