/*
 * Turns ModemManager's D-Bus messages into plain values and call records. The readers walk a
 * message with sd-bus's single read cursor, so each value must be read or skipped in order before
 * its container can be left. One array loop carries them all, and each reader hands it a step that
 * consumes one element. Call properties are first gathered as optionals, then merged into a
 * record, so a message that names only some of them leaves the rest of the record's knowledge in
 * place.
 */
#include "platform/telephony/modem_messages.h"

#include <ModemManager.h>

#include <cstring>

#include "platform/telephony/telephony.h"
#include "platform/text/utf.h"

namespace platform::telephony {
namespace {

// Reads a variant holding `type`; another type is skipped, not an error.
template <typename T>
bool read_variant(sd_bus_message* message, const char* type, std::optional<T>& out) {
  // Peeking gives the variant's inner signature without moving the cursor. For "State" holding "u"
  // instead of "i", the value is skipped, `out` stays as it was and the result is still true;
  // false means that the message itself could not be read.
  char kind = 0;
  const char* contents = nullptr;
  if (sd_bus_message_peek_type(message, &kind, &contents) <= 0 || kind != SD_BUS_TYPE_VARIANT || !contents)
    return false;
  if (std::strcmp(contents, type) != 0) return sd_bus_message_skip(message, "v") >= 0;
  if constexpr (std::is_same_v<T, std::string>) {
    const char* text = nullptr;
    if (sd_bus_message_read(message, "v", type, &text) < 0 || !text) return false;
    out = std::string(text);
  } else {
    T value{};
    if (sd_bus_message_read(message, "v", type, &value) < 0) return false;
    out = value;
  }
  return true;
}

// `each` consumes one element and answers as sd-bus does: positive for one read, 0 at the end of
// the array, negative for a failure. After a failure the cursor stays inside the array and
// elements already stored remain, so the caller has to give up the message.
template <typename Each>
bool read_array(sd_bus_message* message, char type, const char* contents, Each each) {
  if (sd_bus_message_enter_container(message, type, contents) <= 0) return false;
  for (;;) {
    const int r = each();
    if (r < 0) return false;
    if (r == 0) break;
  }
  return sd_bus_message_exit_container(message) >= 0;
}

// `type` must be a string-like type, since sd-bus then yields a `const char*`. That pointer
// belongs to the message, hence the copy into `out`.
bool read_basic_array(sd_bus_message* message, char type, std::vector<std::string>& out) {
  const char contents[2] = {type, 0};
  return read_array(message, SD_BUS_TYPE_ARRAY, contents, [&] {
    const char* text = nullptr;
    const int r = sd_bus_message_read_basic(message, type, &text);
    if (r > 0 && text) out.emplace_back(text);
    return r;
  });
}

}  // namespace

bool read_call_properties(sd_bus_message* message, CallProperties& properties) {
  return read_array(message, SD_BUS_TYPE_ARRAY, "{sv}", [&] {
    int r = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sv");
    // Entering answers 0 when no entry is left, which ends the loop in `read_array`.
    if (r <= 0) return r;
    const char* key = nullptr;
    if (sd_bus_message_read(message, "s", &key) < 0 || !key) return -1;
    bool ok;
    if (std::strcmp(key, "State") == 0) {
      ok = read_variant(message, "i", properties.state);
    } else if (std::strcmp(key, "Direction") == 0) {
      ok = read_variant(message, "i", properties.direction);
    } else if (std::strcmp(key, "Number") == 0) {
      ok = read_variant(message, "s", properties.number);
    } else {
      // The value of an unknown key still has to be consumed, because sd-bus refuses to leave a
      // dict entry that is not read to its end.
      ok = sd_bus_message_skip(message, "v") >= 0;
    }
    if (!ok || sd_bus_message_exit_container(message) < 0) return -1;
    return 1;
  });
}

void apply_properties(const CallProperties& properties, backend::CallRecord& record) {
  // The known number is fetched under the old origin, before the direction can change it. Say the
  // origin is unknown and "123" stands in `caller_number`: a message with only an outgoing
  // direction picks up "123" here, sets the origin to outbound and stores it in `called_number`.
  std::u16string number = record.origin == LINECALLORIGIN_OUTBOUND ? record.called_number : record.caller_number;
  if (properties.number) number = from_utf8(*properties.number);
  if (properties.direction) {
    record.origin = *properties.direction == MM_CALL_DIRECTION_INCOMING   ? LINECALLORIGIN_INBOUND
                    : *properties.direction == MM_CALL_DIRECTION_OUTGOING ? LINECALLORIGIN_OUTBOUND
                                                                          : LINECALLORIGIN_UNKNOWN;
  }
  // The number belongs to the other party: the caller of an incoming call,
  // the called party of an outgoing one.
  record.caller_number.clear();
  record.called_number.clear();
  (record.origin == LINECALLORIGIN_OUTBOUND ? record.called_number : record.caller_number) = std::move(number);
}

uint32_t line_state(int32_t modem_state) {
  switch (modem_state) {
    case MM_CALL_STATE_DIALING:
      return LINECALLSTATE_DIALING;
    case MM_CALL_STATE_RINGING_OUT:
      return LINECALLSTATE_RINGBACK;
    case MM_CALL_STATE_RINGING_IN:
    // A waiting call is an incoming one that arrives during another call, so it is offered just
    // like a ringing one.
    case MM_CALL_STATE_WAITING:
      return LINECALLSTATE_OFFERING;
    case MM_CALL_STATE_ACTIVE:
      return LINECALLSTATE_CONNECTED;
    case MM_CALL_STATE_HELD:
      return LINECALLSTATE_ONHOLD;
    case MM_CALL_STATE_TERMINATED:
      return LINECALLSTATE_DISCONNECTED;
    default:
      return LINECALLSTATE_UNKNOWN;
  }
}

bool read_voice_modems(sd_bus_message* message, std::vector<std::string>& paths) {
  return read_array(message, SD_BUS_TYPE_ARRAY, "{oa{sa{sv}}}", [&] {
    int r = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "oa{sa{sv}}");
    if (r <= 0) return r;
    const char* path = nullptr;
    if (sd_bus_message_read(message, "o", &path) < 0 || !path) return -1;
    std::vector<std::string> interfaces;
    // Each object carries a map from interface name to properties. Only the names are kept; the
    // properties are skipped unread.
    const bool ok = read_array(message, SD_BUS_TYPE_ARRAY, "{sa{sv}}", [&] {
      int e = sd_bus_message_enter_container(message, SD_BUS_TYPE_DICT_ENTRY, "sa{sv}");
      if (e <= 0) return e;
      const char* interface = nullptr;
      if (sd_bus_message_read(message, "s", &interface) < 0 || !interface ||
          sd_bus_message_skip(message, "a{sv}") < 0 || sd_bus_message_exit_container(message) < 0)
        return -1;
      interfaces.emplace_back(interface);
      return 1;
    });
    if (!ok || sd_bus_message_exit_container(message) < 0) return -1;
    // The path is added only once its whole entry has been read and left, so an entry that breaks
    // off midway adds nothing.
    for (const std::string& interface : interfaces)
      if (interface == MM_DBUS_INTERFACE_MODEM_VOICE) paths.emplace_back(path);
    return 1;
  });
}

bool read_object_paths(sd_bus_message* message, std::vector<std::string>& paths) {
  return read_basic_array(message, SD_BUS_TYPE_OBJECT_PATH, paths);
}

bool read_strings(sd_bus_message* message, std::vector<std::string>& texts) {
  return read_basic_array(message, SD_BUS_TYPE_STRING, texts);
}

}  // namespace platform::telephony
