#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::telephony::backend {

// What a backend knows of one call.
struct CallRecord {
  uint32_t id = 0;
  uint32_t device = 0;
  uint32_t state = 0;       // LINECALLSTATE_*
  uint32_t origin = 0;      // LINECALLORIGIN_*
  uint32_t media_mode = 0;  // LINEMEDIAMODE_*
  std::u16string caller_name;
  std::u16string caller_number;
  std::u16string called_name;
  std::u16string called_number;
};

// Where a line session reports state changes of the calls on watched
// devices. Called from any thread, never with a lock of the caller's held.
class Events {
 public:
  virtual void call_state(uint32_t device, uint32_t call, uint32_t state) = 0;

 protected:
  ~Events() = default;
};

// One line application's view of the backend. Its operations run on the
// application's thread.
class LineSession {
 public:
  // Once it returns, no event comes any more.
  virtual ~LineSession() = default;
  // The line devices, fixed for the life of the session.
  virtual std::vector<std::u16string> line_names() const = 0;
  // Starts reporting the device's calls; calls present already are listed,
  // not reported.
  virtual bool watch(uint32_t device) = 0;
  virtual void unwatch(uint32_t device) = 0;
  // The calls on the device that have not ended, oldest first.
  virtual std::vector<uint32_t> calls(uint32_t device) = 0;
  // Any call the session has seen, ended ones for a while too.
  virtual bool call(uint32_t id, CallRecord& record) = 0;
};

class PhoneSession {
 public:
  virtual ~PhoneSession() = default;
  virtual uint32_t device_count() const = 0;
  virtual bool set_speaker(uint32_t device, bool on) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::unique_ptr<LineSession> open_lines(Events& events) = 0;
  virtual std::unique_ptr<PhoneSession> open_phones() = 0;
};

// The backend chosen for the process (backend_choice.h).
std::shared_ptr<Backend> current();

std::shared_ptr<Backend> make_none_backend();
std::shared_ptr<Backend> make_sim_backend();
std::shared_ptr<Backend> make_modem_backend();

}  // namespace platform::telephony::backend
