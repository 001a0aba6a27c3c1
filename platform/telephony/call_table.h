#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/telephony/telephony_backend.h"

namespace platform::telephony::backend {

// The calls a backend knows, for any thread. Ended calls stay readable for a
// while, since their last notification may still be on its way to the
// program; only the most recent ones are kept, so a line that runs for
// months does not grow.
class CallTable {
 public:
  // Adds a call under a new id, which it answers.
  uint32_t add(CallRecord record);
  // False when the call is unknown or already in that state. A call that
  // ended stays ended.
  bool set_state(uint32_t id, uint32_t state);
  bool find(uint32_t id, CallRecord& record) const;
  // Changes a known call's texts and origin; the state stays.
  bool update(const CallRecord& record);
  // The calls of the device that have not ended, oldest first.
  std::vector<uint32_t> live(uint32_t device) const;
  // Every call that has not ended, on any device.
  std::vector<uint32_t> live_all() const;

  static constexpr size_t kEndedKept = 32;

 private:
  void remember_ended(uint32_t id);  // lock held

  mutable std::mutex lock_;
  std::map<uint32_t, CallRecord> calls_;
  std::deque<uint32_t> ended_;
  uint32_t next_id_ = 1;
};

}  // namespace platform::telephony::backend
