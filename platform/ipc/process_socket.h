#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::ipc {

// The sockets by which the user's processes reach each other live in the
// runtime folder, one per process and purpose: "<pid><suffix>".

std::string process_socket_path(const std::string& folder, pid_t process, const char* suffix);

// The processes with a socket of that suffix in the folder, in ascending
// order (this process included).
std::vector<pid_t> processes_with_sockets(const std::string& folder, const char* suffix);

// A listening socket at `path`, readable and writable by the user alone; -1
// on failure. It is bound and listening under a temporary name first and
// then renamed, so nobody ever finds it refusing and takes it for a dead
// process's.
int listen_at(const std::string& path, int backlog);

// A connection to `process`'s socket at `path`, or -1 with the reason in
// `error` (an errno value). What a dead process left behind is removed.
// Sending on the connection gives up after `send_timeout_ms`.
int connect_to_process(const std::string& path, pid_t process, int send_timeout_ms, int& error);

bool process_alive(pid_t process);

// Sends every byte, never raising SIGPIPE; false when the peer went away.
bool write_all(int fd, const std::string& bytes);

}  // namespace platform::ipc
