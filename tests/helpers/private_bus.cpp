/*
 * Runs a dbus-daemon and a fake ModemManager as child processes and steers the fake through
 * blocking D-Bus calls. start() works in a fixed order: start_daemon() spawns the daemon and
 * retries until a connection gets an answer, then the fake is spawned with that address and the
 * daemon is asked until the fake's name has an owner. The process's environment variables change
 * after both are up. The control methods share the connection bus_, and a failed call shows as an
 * empty string, 0, false or 99.
 */
#include "tests/helpers/private_bus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ;

namespace sonalin_test {
namespace {

constexpr char kControl[] = "org.sonalin.test.FakeModem";
constexpr char kControlPath[] = "/org/sonalin/test";

// The daemon's complaints about its limits are not the test's business.
pid_t spawn(const std::vector<std::string>& words, bool quiet) {
  // The pointers borrow the strings in words, which outlive the spawn, and the list has to end in
  // a null pointer.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawnp searches PATH and returns an error number instead of setting errno, so 0 is
  // success.
  const int r = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? pid : -1;
}

void end(pid_t& pid) {
  // Besides skipping a child that was not started or has already ended, this keeps kill() from
  // getting 0 or -1, which address whole groups of processes.
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  // Lets the destructor call this again after stop_modem_manager() without signalling a reaped
  // pid.
  pid = -1;
}

template <typename Done>
bool wait_for(Done done) {
  // The steady clock keeps the limit independent of changes to the system time. The condition is
  // tried before the deadline is looked at, so it runs at least once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool connect(const std::string& address, sd_bus*& bus) {
  sd_bus* made = nullptr;
  int r = sd_bus_new(&made);
  if (r >= 0) r = sd_bus_set_address(made, address.c_str());
  if (r >= 0) r = sd_bus_set_bus_client(made, 1);
  if (r >= 0) r = sd_bus_start(made);
  // Starting the connection does not prove that the daemon answers; a completed round trip does.
  if (r >= 0) r = sd_bus_call_method(made, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                      "org.freedesktop.DBus", "GetId", nullptr, nullptr, "");
  // A failed try frees its connection and leaves bus untouched, so wait_for() can begin afresh 5
  // ms later.
  if (r < 0) {
    sd_bus_unref(made);
    return false;
  }
  bus = made;
  return true;
}

bool has_owner(sd_bus* bus, const char* name) {
  sd_bus_message* reply = nullptr;
  // sd-bus stores a "b" in an int. A failed call leaves 0, which the polling caller takes as "not
  // yet".
  int owned = 0;
  const int r = sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "NameHasOwner", nullptr, &reply, "s", name);
  if (r >= 0) sd_bus_message_read(reply, "b", &owned);
  sd_bus_message_unref(reply);
  return owned != 0;
}

}  // namespace

PrivateBus::~PrivateBus() {
  end(fake_);
  // The connection is flushed while the daemon is still there to read from it, so the daemon ends
  // last.
  sd_bus_flush_close_unref(bus_);
  end(daemon_);
}

bool PrivateBus::start_daemon(const std::string& folder, std::string& reason) {
  // A Unix socket path holds about 107 bytes on Linux, so folder must be short.
  address_ = "unix:path=" + folder + "/bus";
  // --nofork keeps the daemon in the process whose pid is stored, which end() later signals and
  // reaps.
  daemon_ = spawn({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_}, true);
  if (daemon_ < 0) {
    reason = "dbus-daemon cannot be started (package dbus-daemon)";
    return false;
  }
  if (!wait_for([&] { return connect(address_, bus_); })) {
    reason = "the private bus does not answer";
    return false;
  }
  return true;
}

bool PrivateBus::start(const std::string& folder, std::string& reason) {
  if (!start_daemon(folder, reason)) return false;
  fake_ = spawn({SONALIN_FAKE_MODEM_MANAGER, address_, "--callaudio"}, false);
  // Testing the pid first avoids waiting 20 seconds for a fake that never ran. After a failure
  // here the daemon stays up until the destructor.
  if (fake_ < 0 || !wait_for([&] { return has_owner(bus_, "org.freedesktop.ModemManager1"); })) {
    reason = "the fake ModemManager did not come up";
    return false;
  }
  ::setenv("SONALIN_MODEM_BUS", address_.c_str(), 1);
  ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  return true;
}

std::string PrivateBus::add_call(int direction, const std::string& number, int state) {
  sd_bus_message* reply = nullptr;
  const char* path = nullptr;
  std::string out;
  if (sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "AddCall", nullptr, &reply,
                         "isi", direction, number.c_str(), state) >= 0 &&
      sd_bus_message_read(reply, "o", &path) >= 0)
    out = path;
  // path points into the reply, so it is copied to out before the reply is released.
  sd_bus_message_unref(reply);
  return out;
}

uint64_t PrivateBus::set_state(const std::string& call, int state) {
  sd_bus_message* reply = nullptr;
  uint64_t sent = 0;
  if (sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "SetState", nullptr, &reply,
                         "oi", call.c_str(), state) >= 0)
    sd_bus_message_read(reply, "t", &sent);
  sd_bus_message_unref(reply);
  return sent;
}

bool PrivateBus::set_number(const std::string& call, const std::string& number) {
  return sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "SetNumber", nullptr,
                            nullptr, "os", call.c_str(), number.c_str()) >= 0;
}

bool PrivateBus::delete_call(const std::string& call) {
  return sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "DeleteCall", nullptr,
                            nullptr, "o", call.c_str()) >= 0;
}

bool PrivateBus::remove_voice() {
  return sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "RemoveVoice", nullptr,
                            nullptr, "") >= 0;
}

uint32_t PrivateBus::speaker_state() {
  sd_bus_message* reply = nullptr;
  // Stays 99 when the call fails, which is neither of the fake's values for on and off.
  uint32_t state = 99;
  if (sd_bus_call_method(bus_, "org.freedesktop.ModemManager1", kControlPath, kControl, "SpeakerState", nullptr,
                         &reply, "") >= 0)
    sd_bus_message_read(reply, "u", &state);
  sd_bus_message_unref(reply);
  return state;
}

void PrivateBus::stop_modem_manager() { end(fake_); }

}  // namespace sonalin_test
