/*
 * Opens sd-bus connections and asks the bus daemon who owns a name. Both openers end in one
 * helper, which turns an sd-bus result into an owning pointer with the call timeout set, or into
 * null once the half-opened bus is released.
 */
#include "platform/telephony/modem_bus.h"

#include <ModemManager.h>

#include <cstdlib>

namespace platform::telephony {
namespace {

BusConnection finish(sd_bus* bus, int result) {
  if (result < 0) {
    sd_bus_unref(bus);
    return nullptr;
  }
  sd_bus_set_method_call_timeout(bus, kBusCallTimeoutUsec);
  return BusConnection(bus);
}

}  // namespace

BusConnection open_modem_bus() {
  const char* address = std::getenv("SONALIN_MODEM_BUS");
  sd_bus* bus = nullptr;
  if (!address || !*address) {
    const int r = sd_bus_open_system(&bus);
    return finish(bus, r);
  }
  int r = sd_bus_new(&bus);
  if (r < 0) return nullptr;
  r = sd_bus_set_address(bus, address);
  // Bus client mode must be set before the start: it makes sd-bus send the Hello that a message
  // bus expects first.
  if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
  if (r >= 0) r = sd_bus_start(bus);
  return finish(bus, r);
}

BusConnection open_session_bus() {
  sd_bus* bus = nullptr;
  const int r = sd_bus_open_user(&bus);
  return finish(bus, r);
}

std::string name_owner(sd_bus* bus, const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::string owner;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetNameOwner", &error, &reply, "s", name) >= 0) {
    const char* text = nullptr;
    // The text points into the reply, so it is copied before the reply is released. An error
    // reply, as for a name nobody owns, leaves `owner` empty.
    if (sd_bus_message_read(reply, "s", &text) >= 0 && text) owner = text;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return owner;
}

bool modem_manager_reachable() {
  BusConnection bus = open_modem_bus();
  return bus && !name_owner(bus.get(), MM_DBUS_SERVICE).empty();
}

}  // namespace platform::telephony
