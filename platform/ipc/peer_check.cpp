/*
 * Compares the user the kernel recorded for a connected socket's peer with our effective user; a
 * failed lookup counts as a mismatch.
 */
#include "platform/ipc/peer_check.h"

#include <sys/socket.h>
#include <unistd.h>

namespace platform::ipc {

bool peer_allowed(uid_t peer, uid_t self) { return peer == self; }

bool peer_user(int fd, uid_t& user) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  // On failure `user` is left unset, so callers test the result first.
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    return false;
  user = credentials.uid;
  return true;
}

bool peer_is_same_user(int fd) {
  uid_t user;
  return peer_user(fd, user) && peer_allowed(user, ::geteuid());
}

}  // namespace platform::ipc
