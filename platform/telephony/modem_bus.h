#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace platform::telephony {

struct BusRelease {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using BusConnection = std::unique_ptr<sd_bus, BusRelease>;

struct MessageRelease {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, MessageRelease>;

// How long we wait for an answer on the bus: a service that hangs must not
// hang the recorder's window with it.
inline constexpr uint64_t kBusCallTimeoutUsec = 5'000'000;

// The bus where ModemManager is: the one named by SONALIN_MODEM_BUS (a D-Bus
// address) when set, the system bus otherwise. Empty when it cannot be
// reached.
BusConnection open_modem_bus();

// The user's session bus, where callaudiod routes the call audio. Empty when
// there is none.
BusConnection open_session_bus();

// The unique name that owns a well-known name; empty when nobody does.
std::string name_owner(sd_bus* bus, const char* name);

// True when ModemManager owns its name on its bus.
bool modem_manager_reachable();

}  // namespace platform::telephony
