/*
 * Takes two independent holds over sd-bus on construction and gives them back on destruction. Each
 * request opens its own connection, makes one blocking call and keeps what the release needs: a
 * cookie for the session bus, a descriptor from the system bus. A step that fails leaves its hold
 * unset, and the other service is still asked.
 */
#include "platform/power/desktop_inhibit.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kApplication[] = "Sonalin";
// A service that hangs must not keep the hold from being given back.
constexpr uint64_t kCallTimeoutUsec = 3'000'000;

// Turns a failed open into null, which both callers test before they go on.
sd_bus* prepared(sd_bus* bus, int opened) {
  if (opened < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, kCallTimeoutUsec);
  return bus;
}

sd_bus* open_session() {
  sd_bus* bus = nullptr;
  const int r = sd_bus_open_user(&bus);
  return prepared(bus, r);
}

sd_bus* open_system() {
  sd_bus* bus = nullptr;
  const int r = sd_bus_open_system(&bus);
  return prepared(bus, r);
}

}  // namespace

DesktopInhibit::DesktopInhibit(const std::string& reason) {
  inhibit_screensaver(reason);
  inhibit_sleep(reason);
}

DesktopInhibit::~DesktopInhibit() {
  // The cookie goes back over the connection it came from, so this has to precede closing that
  // connection.
  if (cookie_held_)
    sd_bus_call_method(session_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                       "org.freedesktop.ScreenSaver", "UnInhibit", nullptr, nullptr, "u", cookie_);
  if (sleep_fd_ >= 0) ::close(sleep_fd_);
  // Either pointer may be null after a failed open; sd-bus accepts that.
  sd_bus_flush_close_unref(session_);
  sd_bus_flush_close_unref(system_);
}

void DesktopInhibit::inhibit_screensaver(const std::string& reason) {
  session_ = open_session();
  if (!session_) return;
  sd_bus_message* reply = nullptr;
  if (sd_bus_call_method(session_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                         "org.freedesktop.ScreenSaver", "Inhibit", nullptr, &reply, "ss", kApplication,
                         reason.c_str()) >= 0 &&
      sd_bus_message_read(reply, "u", &cookie_) >= 0)
    cookie_held_ = true;
  sd_bus_message_unref(reply);
}

void DesktopInhibit::inhibit_sleep(const std::string& reason) {
  system_ = open_system();
  if (!system_) return;
  sd_bus_message* reply = nullptr;
  int fd = -1;
  // The descriptor belongs to the reply; the hold lasts while a copy of it
  // stays open.
  if (sd_bus_call_method(system_, "org.freedesktop.login1", "/org/freedesktop/login1",
                         "org.freedesktop.login1.Manager", "Inhibit", nullptr, &reply, "ssss", "idle:sleep",
                         kApplication, reason.c_str(), "block") >= 0 &&
      sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0)
    sleep_fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  // This closes the reply's own descriptor, so the copy must be made first. If copying fails,
  // sleep_fd_ is -1 and no hold is reported.
  sd_bus_message_unref(reply);
}

}  // namespace platform
