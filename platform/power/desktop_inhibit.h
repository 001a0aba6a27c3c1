#pragma once

#include <cstdint>
#include <string>

struct sd_bus;

// Asks the desktop not to start its screensaver and not to let the machine
// sleep, through the freedesktop services where they run: the screensaver
// service on the session bus (org.freedesktop.ScreenSaver Inhibit) and
// logind on the system bus (org.freedesktop.login1 Inhibit of "idle:sleep",
// blocking). Each is held as long as the object lives: logind's through the
// descriptor it hands out, the screensaver's through the cookie and the
// connection it was asked on, both given back when the object goes.
namespace platform {

class DesktopInhibit {
 public:
  // Asks both services; one that does not run, or refuses, is left alone.
  // Blocks for the calls (a few seconds at most when a service hangs), so
  // it belongs on a thread of its own.
  explicit DesktopInhibit(const std::string& reason);
  ~DesktopInhibit();
  DesktopInhibit(const DesktopInhibit&) = delete;
  DesktopInhibit& operator=(const DesktopInhibit&) = delete;

  bool holds_screensaver() const { return cookie_held_; }
  bool holds_sleep() const { return sleep_fd_ >= 0; }

 private:
  void inhibit_screensaver(const std::string& reason);
  void inhibit_sleep(const std::string& reason);

  sd_bus* session_ = nullptr;
  sd_bus* system_ = nullptr;
  uint32_t cookie_ = 0;
  bool cookie_held_ = false;
  int sleep_fd_ = -1;
};

}  // namespace platform
