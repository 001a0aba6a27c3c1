/*
 * Simulates a telephone inside the process. The sim functions create calls and move them through
 * their states, and the sessions handed out by the backend let programs watch and query those
 * calls. A change goes through change_state, which updates the call table and then tells every
 * registered session; a session passes it on only for devices it watches. The phone's lock is held
 * across both steps, so a receiver of call_state must not call back into anything that takes this
 * lock.
 */
#include <algorithm>
#include <mutex>
#include <set>

#include "platform/telephony/call_table.h"
#include "platform/telephony/sim_control.h"
#include "platform/telephony/sim_line.h"
#include "platform/telephony/telephony.h"
#include "platform/telephony/telephony_backend.h"

namespace platform::telephony {
namespace {

class SimLineSession;

// The one simulated telephone of the process. Changes and their
// notifications happen under one lock, so every watcher sees them in the
// same order and none after it stopped watching.
struct SimPhone {
  std::mutex lock;
  std::vector<std::u16string> names{kCellularLineName};
  backend::CallTable calls;
  std::vector<SimLineSession*> sessions;
  bool speaker = false;
};

// Allocated once and never destroyed, so a session that ends during static destruction still finds
// the phone and its lock.
SimPhone& phone() {
  static auto* p = new SimPhone;
  return *p;
}

class SimLineSession : public backend::LineSession {
 public:
  explicit SimLineSession(backend::Events& events) : events_(events) {
    std::lock_guard<std::mutex> guard(phone().lock);
    // A copy taken at opening: set_line_names changes what later sessions see, while this one
    // keeps its list and can return it without locking.
    names_ = phone().names;
    phone().sessions.push_back(this);
  }

  // Taking the lock waits out a notification in progress, and removal from the list prevents
  // further ones, so events_ is not used once this returns. Control was retained once however many
  // devices were watched, so it is released once.
  ~SimLineSession() override {
    bool controlled;
    {
      std::lock_guard<std::mutex> guard(phone().lock);
      std::erase(phone().sessions, this);
      controlled = !watched_.empty();
    }
    if (controlled) sim::release_control();
  }

  std::vector<std::u16string> line_names() const override { return names_; }

  bool watch(uint32_t device) override {
    bool first;
    {
      std::lock_guard<std::mutex> guard(phone().lock);
      // Read before the insert, as the set is never empty afterwards. Watching devices 0 and 1
      // retains control only for the first.
      first = watched_.empty();
      watched_.insert(device);
    }
    // The line can be driven from outside while someone watches it.
    if (first) sim::retain_control();
    return true;
  }

  void unwatch(uint32_t device) override {
    bool last;
    {
      std::lock_guard<std::mutex> guard(phone().lock);
      // The erase must have removed something: unwatching a device that was not watched would
      // otherwise release control a second time.
      last = watched_.erase(device) && watched_.empty();
    }
    if (last) sim::release_control();
  }

  // The table has its own lock, so this and call() do without the phone's lock.
  std::vector<uint32_t> calls(uint32_t device) override { return phone().calls.live(device); }

  bool call(uint32_t id, backend::CallRecord& record) override { return phone().calls.find(id, record); }

  // Under the phone's lock.
  void notify(uint32_t device, uint32_t call, uint32_t state) {
    if (watched_.count(device)) events_.call_state(device, call, state);
  }

 private:
  backend::Events& events_;
  std::vector<std::u16string> names_;
  std::set<uint32_t> watched_;  // guarded by the phone's lock
};

class SimPhoneSession : public backend::PhoneSession {
 public:
  uint32_t device_count() const override { return 1; }
  bool set_speaker(uint32_t device, bool on) override {
    if (device != 0) return false;
    std::lock_guard<std::mutex> guard(phone().lock);
    phone().speaker = on;
    return true;
  }
};

class SimBackend : public backend::Backend {
 public:
  std::unique_ptr<backend::LineSession> open_lines(backend::Events& events) override {
    return std::make_unique<SimLineSession>(events);
  }
  std::unique_ptr<backend::PhoneSession> open_phones() override { return std::make_unique<SimPhoneSession>(); }
};

// Lock held.
void change_state(uint32_t call, uint32_t state) {
  backend::CallRecord record;
  // The record supplies the device by which sessions filter. set_state refuses an unknown call, an
  // unchanged state and a call that has ended, so none of these notifies anyone.
  if (!phone().calls.find(call, record) || !phone().calls.set_state(call, state)) return;
  for (SimLineSession* session : phone().sessions) session->notify(record.device, call, state);
}

// A device number is an index into the names: with the cellular line second in the list this gives
// 1. Without that name it gives 0. The lock must be held.
uint32_t cellular_device() {
  const auto& names = phone().names;
  auto it = std::find(names.begin(), names.end(), std::u16string(kCellularLineName));
  return it == names.end() ? 0 : static_cast<uint32_t>(it - names.begin());
}

}  // namespace

namespace backend {

std::shared_ptr<Backend> make_sim_backend() { return std::make_shared<SimBackend>(); }

}  // namespace backend

namespace sim {

uint32_t call_arrives(Direction direction, const std::u16string& number, const std::u16string& name) {
  std::lock_guard<std::mutex> guard(phone().lock);
  backend::CallRecord record;
  record.device = cellular_device();
  record.media_mode = LINEMEDIAMODE_INTERACTIVEVOICE;
  // Added as idle so that the change below is a real one. A record added as offering would make
  // set_state see no change, and no watcher would hear of the call.
  record.state = LINECALLSTATE_IDLE;
  if (direction == Direction::incoming) {
    record.origin = LINECALLORIGIN_INBOUND;
    record.caller_number = number;
    record.caller_name = name;
  } else {
    record.origin = LINECALLORIGIN_OUTBOUND;
    record.called_number = number;
    record.called_name = name;
  }
  const uint32_t call = phone().calls.add(record);
  change_state(call, direction == Direction::incoming ? LINECALLSTATE_OFFERING : LINECALLSTATE_DIALING);
  return call;
}

// Connecting a call that is already connected answers true but notifies nobody; only an unknown or
// ended call answers false.
bool connect_call(uint32_t call) {
  std::lock_guard<std::mutex> guard(phone().lock);
  backend::CallRecord record;
  if (!phone().calls.find(call, record) || record.state == LINECALLSTATE_DISCONNECTED) return false;
  change_state(call, LINECALLSTATE_CONNECTED);
  return true;
}

bool end_call(uint32_t call) {
  std::lock_guard<std::mutex> guard(phone().lock);
  backend::CallRecord record;
  if (!phone().calls.find(call, record) || record.state == LINECALLSTATE_DISCONNECTED) return false;
  change_state(call, LINECALLSTATE_DISCONNECTED);
  return true;
}

int end_all_calls() {
  std::lock_guard<std::mutex> guard(phone().lock);
  // A copy of the ids, so ending calls does not disturb the loop. Its size is the number of calls
  // ended here.
  const std::vector<uint32_t> live = phone().calls.live_all();
  for (uint32_t call : live) change_state(call, LINECALLSTATE_DISCONNECTED);
  return static_cast<int>(live.size());
}

void set_line_names(std::vector<std::u16string> names) {
  std::lock_guard<std::mutex> guard(phone().lock);
  phone().names = std::move(names);
}

bool speaker_on() {
  std::lock_guard<std::mutex> guard(phone().lock);
  return phone().speaker;
}

void reset() {
  // Takes and releases the phone's lock itself, so it must run before the guard below; the mutex
  // is not recursive. Ended calls and the id counter stay in the table.
  end_all_calls();
  std::lock_guard<std::mutex> guard(phone().lock);
  phone().names = {kCellularLineName};
  phone().speaker = false;
}

}  // namespace sim
}  // namespace platform::telephony
