#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/audio/wave_types.h"
#include "platform/window/types.h"

namespace platform::wave_device {

// Shared by input and output, so that a handle of one kind never names a
// device of the other.
uintptr_t next_handle();

// Open devices by handle. A handle is looked up for each call and the device
// kept alive by the call, so a stale or doubled close finds nothing instead of
// freed memory.
template <typename Device>
class DeviceTable {
 public:
  void add(uintptr_t handle, std::shared_ptr<Device> device) {
    std::lock_guard<std::mutex> lock(lock_);
    devices_[handle] = std::move(device);
  }

  std::shared_ptr<Device> find(uintptr_t handle) {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = devices_.find(handle);
    return it == devices_.end() ? nullptr : it->second;
  }

  std::shared_ptr<Device> remove(uintptr_t handle) {
    std::lock_guard<std::mutex> lock(lock_);
    auto it = devices_.find(handle);
    if (it == devices_.end()) return nullptr;
    std::shared_ptr<Device> device = std::move(it->second);
    devices_.erase(it);
    return device;
  }

 private:
  std::mutex lock_;
  std::map<uintptr_t, std::shared_ptr<Device>> devices_;
};


// 8- or 16-bit PCM, one or two channels, a usable rate and a consistent
// block align.
bool format_supported(const WaveFormat& format);

// Checks the device number and the callback kind; the thread to notify (0
// for none) in `thread`.
WaveResult check_open_arguments(uint32_t device, uintptr_t callback, uint32_t flags, ThreadId& thread);

bool notify(ThreadId thread, uint32_t message, uintptr_t handle, intptr_t lparam);

// Sets WHDR_DONE and clears WHDR_INQUEUE in one step, publishing the bytes.
void mark_done(WaveHeader* header);

// Common header checks.
WaveResult prepare(WaveHeader* header);
WaveResult unprepare(WaveHeader* header);
// Whether a header may be handed to a device now.
WaveResult check_queueable(const WaveHeader* header);

}  // namespace platform::wave_device
