/*
 * Stores call records by id under a lock of its own, which each public method takes for its whole
 * run. Records go in and out as copies, so a caller never holds a reference into the map.
 */
#include "platform/telephony/call_table.h"

#include "platform/telephony/telephony.h"

namespace platform::telephony::backend {

uint32_t CallTable::add(CallRecord record) {
  std::lock_guard<std::mutex> guard(lock_);
  record.id = next_id_++;
  const uint32_t id = record.id;
  const bool ended = record.state == LINECALLSTATE_DISCONNECTED;
  calls_[id] = std::move(record);
  if (ended) remember_ended(id);
  return id;
}

bool CallTable::set_state(uint32_t id, uint32_t state) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = calls_.find(id);
  // Refusing ended calls also means that an id enters ended_ only once.
  if (it == calls_.end() || it->second.state == state || it->second.state == LINECALLSTATE_DISCONNECTED)
    return false;
  it->second.state = state;
  if (state == LINECALLSTATE_DISCONNECTED) remember_ended(id);
  return true;
}

void CallTable::remember_ended(uint32_t id) {
  ended_.push_back(id);
  // The 33rd ended call pushes out the one that ended first, whatever its id; live calls are not
  // counted.
  if (ended_.size() > kEndedKept) {
    calls_.erase(ended_.front());
    ended_.pop_front();
  }
}

bool CallTable::find(uint32_t id, CallRecord& record) const {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = calls_.find(id);
  if (it == calls_.end()) return false;
  record = it->second;
  return true;
}

bool CallTable::update(const CallRecord& record) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = calls_.find(record.id);
  if (it == calls_.end()) return false;
  // The caller's copy may be older than the table, and its state could bring an ended call back.
  const uint32_t state = it->second.state;
  it->second = record;
  it->second.state = state;
  return true;
}

std::vector<uint32_t> CallTable::live(uint32_t device) const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<uint32_t> out;
  // The map runs by ascending id and ids are handed out in rising order, hence oldest first.
  for (const auto& [id, call] : calls_)
    if (call.device == device && call.state != LINECALLSTATE_DISCONNECTED) out.push_back(id);
  return out;
}

std::vector<uint32_t> CallTable::live_all() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<uint32_t> out;
  for (const auto& [id, call] : calls_)
    if (call.state != LINECALLSTATE_DISCONNECTED) out.push_back(id);
  return out;
}

}  // namespace platform::telephony::backend
