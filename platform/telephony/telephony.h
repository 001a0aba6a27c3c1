#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::telephony {

// Line and phone devices: the calls on a telephone line, watched by the
// recorder, and the phone's speaker. Which backend serves them (ModemManager,
// the simulated line, none) is chosen once per process (backend_choice.h).
//
// Every operation runs on the thread that initialised its application
// handle; call-state notifications reach that thread's callback through its
// message queue, never from another thread.

// Results: 0 is success, a negative value a failure.
inline constexpr int32_t kOk = 0;
inline constexpr int32_t kErrBadDevice = -1;        // no such device index
inline constexpr int32_t kErrIncompatibleVersion = -2;
inline constexpr int32_t kErrBadHandle = -3;        // unknown application, line, call or phone
inline constexpr int32_t kErrOperationFailed = -4;  // the service refused or did not answer
inline constexpr int32_t kErrBadArgument = -5;      // a privilege, mode or select value we do not offer

// Versions the layer speaks; negotiation picks the highest both sides know.
inline constexpr uint32_t kLowestApiVersion = 0x00010004;
inline constexpr uint32_t kHighestApiVersion = 0x00020000;

// Call states (one bit each).
inline constexpr uint32_t LINECALLSTATE_IDLE = 0x1;
inline constexpr uint32_t LINECALLSTATE_OFFERING = 0x2;
inline constexpr uint32_t LINECALLSTATE_DIALING = 0x10;
inline constexpr uint32_t LINECALLSTATE_RINGBACK = 0x20;
inline constexpr uint32_t LINECALLSTATE_CONNECTED = 0x100;
inline constexpr uint32_t LINECALLSTATE_ONHOLD = 0x400;
inline constexpr uint32_t LINECALLSTATE_DISCONNECTED = 0x4000;
inline constexpr uint32_t LINECALLSTATE_UNKNOWN = 0x8000;

// Where a call came from.
inline constexpr uint32_t LINECALLORIGIN_OUTBOUND = 0x1;
inline constexpr uint32_t LINECALLORIGIN_INTERNAL = 0x2;
inline constexpr uint32_t LINECALLORIGIN_EXTERNAL = 0x4;
inline constexpr uint32_t LINECALLORIGIN_UNKNOWN = 0x10;
inline constexpr uint32_t LINECALLORIGIN_INBOUND = 0x80;

// What a call carries.
inline constexpr uint32_t LINEMEDIAMODE_UNKNOWN = 0x2;
inline constexpr uint32_t LINEMEDIAMODE_INTERACTIVEVOICE = 0x4;
inline constexpr uint32_t LINEMEDIAMODE_AUTOMATEDVOICE = 0x8;

// Opening a line: only watching is offered; nobody here answers or places
// calls.
inline constexpr uint32_t LINECALLPRIVILEGE_MONITOR = 0x2;
// Listing calls: those of the whole line.
inline constexpr uint32_t LINECALLSELECT_LINE = 0x1;

// Phone devices: the speaker hook switch.
inline constexpr uint32_t PHONEPRIVILEGE_OWNER = 0x2;
inline constexpr uint32_t PHONEHOOKSWITCHDEV_SPEAKER = 0x2;
inline constexpr uint32_t PHONEHOOKSWITCHMODE_ONHOOK = 0x1;
inline constexpr uint32_t PHONEHOOKSWITCHMODE_SPEAKER = 0x4;

// Handles are small numbers, never reused in the life of the process; 0 is
// none.
using LineApp = uint32_t;
using Line = uint32_t;
using PhoneApp = uint32_t;
using Phone = uint32_t;

// A call is known within the application that saw it.
struct Call {
  LineApp app = 0;
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const Call&, const Call&) = default;
};

// A call changed state on an open line.
struct LineCallState {
  Line line = 0;
  Call call;
  uint32_t state = 0;     // LINECALLSTATE_*
  uintptr_t instance = 0;  // what the line was opened with
};

using LineCallback = void (*)(const LineCallState& message);

struct LineDevCaps {
  std::u16string line_name;
};

struct LineCallStatus {
  uint32_t state = 0;  // LINECALLSTATE_*
};

struct LineCallInfo {
  uint32_t media_mode = 0;  // LINEMEDIAMODE_*
  uint32_t origin = 0;      // LINECALLORIGIN_*
  std::u16string caller_name;
  std::u16string caller_number;
  std::u16string called_name;
  std::u16string called_number;
};

// Starts using the line service: notifications go to `callback` on this
// thread. Fills the application handle and the number of line devices.
int32_t line_initialize(LineCallback callback, const std::u16string& app_name, LineApp& app,
                        uint32_t& device_count);
int32_t line_negotiate_api_version(LineApp app, uint32_t device, uint32_t low, uint32_t high,
                                   uint32_t& version);
int32_t line_get_dev_caps(LineApp app, uint32_t device, uint32_t version, LineDevCaps& caps);
// Watches the device's calls: every later state change arrives at the
// callback with `instance`. Calls present already are listed by
// line_get_new_calls, not notified.
int32_t line_open(LineApp app, uint32_t device, Line& line, uint32_t version, uint32_t privileges,
                  uint32_t media_modes, uintptr_t instance);
// The calls on the line now, oldest first.
int32_t line_get_new_calls(Line line, uint32_t select, std::vector<Call>& calls);
int32_t line_get_call_status(Call call, LineCallStatus& status);
int32_t line_get_call_info(Call call, LineCallInfo& info);
int32_t line_close(Line line);
// Ends the application: its lines close and no notification comes after.
int32_t line_shutdown(LineApp app);

int32_t phone_initialize(const std::u16string& app_name, PhoneApp& app, uint32_t& device_count);
int32_t phone_negotiate_api_version(PhoneApp app, uint32_t device, uint32_t low, uint32_t high,
                                    uint32_t& version);
int32_t phone_open(PhoneApp app, uint32_t device, Phone& phone, uint32_t version, uint32_t privilege);
int32_t phone_set_hook_switch(Phone phone, uint32_t hook_switch_devices, uint32_t mode);
int32_t phone_close(Phone phone);
int32_t phone_shutdown(PhoneApp app);

// The name every line device of a cellular modem has.
inline constexpr char16_t kCellularLineName[] = u"Cellular Line";

}  // namespace platform::telephony
