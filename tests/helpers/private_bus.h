#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

namespace sonalin_test {

// A D-Bus daemon of the test's own with the fake ModemManager (and fake
// callaudiod) on it; both end with the object. The modem backend finds it
// through SONALIN_MODEM_BUS, callaudiod through DBUS_SESSION_BUS_ADDRESS,
// which start() sets for the process.
class PrivateBus {
 public:
  PrivateBus() = default;
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // False, with the reason, when the daemon or the fake cannot be started.
  bool start(const std::string& folder, std::string& reason);
  // The daemon alone, for a test that puts fakes of its own on it.
  bool start_daemon(const std::string& folder, std::string& reason);
  const std::string& address() const { return address_; }
  // The test's own connection.
  sd_bus* bus() const { return bus_; }

  // ModemManager's values: MM_CALL_DIRECTION_*, MM_CALL_STATE_*.
  std::string add_call(int direction, const std::string& number, int state);
  // The fake's monotonic clock in microseconds just before it sent the
  // change; 0 on failure.
  uint64_t set_state(const std::string& call, int state);
  bool set_number(const std::string& call, const std::string& number);
  bool delete_call(const std::string& call);
  bool remove_voice();
  // What the fake callaudiod was last told: 1 speaker on, 0 off.
  uint32_t speaker_state();
  // Ends the fake ModemManager, as a crash would.
  void stop_modem_manager();

 private:
  pid_t daemon_ = -1;
  pid_t fake_ = -1;
  std::string address_;
  sd_bus* bus_ = nullptr;
};

}  // namespace sonalin_test
