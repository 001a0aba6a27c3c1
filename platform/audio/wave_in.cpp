/*
 * Implements wave capture as handles onto devices that fill caller-owned buffers. The wave_in_*
 * calls look the handle up in a shared table and pass the work to its device, whose queue is
 * filled by deliver() as the backend's stream brings in sound. Buffers leave the queue through
 * return_front(), which marks them done and then posts the message. control_lock_ orders start,
 * stop, reset and close, queue_lock_ guards the queue, and where both are held control_lock_ is
 * taken first. Every buffer must be back, filled or reset, before a close succeeds.
 */
#include "platform/audio/wave_in.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/audio/audio_backend.h"
#include "platform/audio/device_table.h"
#include "platform/window/message_numbers.h"

namespace platform {
namespace {

using namespace wave_device;

// One observer serves all capture devices. It runs with the device's queue_lock_ held, so it must
// not add a buffer to that device or stop it: both need the same lock.
std::atomic<WaveDoneObserver> g_done_observer{nullptr};

class WaveInDevice final : public audio_backend::CaptureTarget {
 public:
  // Spreads the bytes over as many queued buffers as they need and returns how many found room;
  // less than `size` means the queue ran empty. With 400 bytes of room in the front buffer and 800
  // in the next, 1000 bytes complete the first and leave 600 in the second, which stays at the
  // front.
  uint32_t deliver(const uint8_t* bytes, uint32_t size) override {
    std::lock_guard<std::mutex> lock(queue_lock_);
    uint32_t taken = 0;
    while (taken < size && !queue_.empty()) {
      WaveHeader* header = queue_.front();
      const uint32_t room = header->buffer_length - header->bytes_recorded;
      const uint32_t count = std::min(room, size - taken);
      std::memcpy(header->data + header->bytes_recorded, bytes + taken, count);
      header->bytes_recorded += count;
      taken += count;
      if (header->bytes_recorded == header->buffer_length) return_front();
    }
    return taken;
  }

  WaveResult add(WaveHeader* header) {
    std::lock_guard<std::mutex> lock(queue_lock_);
    header->bytes_recorded = 0;
    const uint32_t flags = header->flags.load();
    // The other bits stay: a prepared header that was done goes from 0x03 to 0x12.
    header->flags.store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
    queue_.push_back(header);
    // A zero-length buffer can hold nothing; it is full at once.
    while (!queue_.empty() && queue_.front()->buffer_length == 0) return_front();
    return MMSYSERR_NOERROR;
  }

  void start() {
    std::lock_guard<std::mutex> control(control_lock_);
    // close() drops `stream_`, so nothing may start after it.
    if (started_ || closed_) return;
    started_ = true;
    stream_->start();
  }

  void stop() {
    std::lock_guard<std::mutex> control(control_lock_);
    halt();
    std::lock_guard<std::mutex> lock(queue_lock_);
    // Only the front buffer can be partly filled, since deliver() moves on only from a full one.
    if (!queue_.empty() && queue_.front()->bytes_recorded > 0) return_front();
  }

  void reset() {
    std::lock_guard<std::mutex> control(control_lock_);
    halt();
    std::lock_guard<std::mutex> lock(queue_lock_);
    while (!queue_.empty()) return_front();
  }

  WaveResult close() {
    std::lock_guard<std::mutex> control(control_lock_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    {
      std::lock_guard<std::mutex> lock(queue_lock_);
      if (!queue_.empty()) return WAVERR_STILLPLAYING;
    }
    halt();
    stream_.reset();
    closed_ = true;
    notify(thread_, MM_WIM_CLOSE, handle_, 0);
    return MMSYSERR_NOERROR;
  }

  std::unique_ptr<audio_backend::CaptureStream> stream_;
  // Who hears of returned buffers, and as which device; set before the
  // stream starts.
  ThreadId thread_ = 0;
  WaveInHandle handle_ = 0;

 private:
  // The caller holds control_lock_ but not queue_lock_: stopping waits for a
  // delivery in progress, which takes queue_lock_.
  void halt() {
    if (!started_) return;
    started_ = false;
    stream_->stop();
  }

  void return_front() {
    WaveHeader* header = queue_.front();
    queue_.pop_front();
    // Before the done flag: from then on the header is its owner's again.
    if (WaveDoneObserver observer = g_done_observer.load()) observer(header);
    mark_done(header);
    // After the flag, so an owner woken by the message finds the buffer done.
    notify(thread_, MM_WIM_DATA, handle_, reinterpret_cast<intptr_t>(header));
  }

  std::mutex control_lock_;
  bool started_ = false;
  bool closed_ = false;
  std::mutex queue_lock_;
  std::deque<WaveHeader*> queue_;
};

DeviceTable<WaveInDevice>& devices() {
  // Never destroyed, so the table still exists for calls made while static objects are torn down
  // at exit.
  static auto* table = new DeviceTable<WaveInDevice>;
  return *table;
}

}  // namespace

void set_wave_in_done_observer(WaveDoneObserver observer) { g_done_observer.store(observer); }

WaveResult wave_in_open(WaveInHandle* handle, uint32_t device, const WaveFormat& format, uintptr_t callback,
                        uintptr_t /*instance*/, uint32_t flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = 0;
  ThreadId thread = 0;
  if (const WaveResult checked = check_open_arguments(device, callback, flags, thread)) return checked;
  if (!format_supported(format)) return WAVERR_BADFORMAT;

  auto opened = std::make_shared<WaveInDevice>();
  WaveResult error = MMSYSERR_NOERROR;
  opened->stream_ = audio_backend::current()->open_capture(format, *opened, error);
  // A backend that gives no reason for its failure is reported as a general error.
  if (!opened->stream_) return error != MMSYSERR_NOERROR ? error : MMSYSERR_ERROR;

  const WaveInHandle id = next_handle();
  opened->thread_ = thread;
  opened->handle_ = id;
  devices().add(id, opened);
  // The caller's handle is written only once the open message has gone out; on failure it stays 0
  // and the device leaves the table again.
  if (!notify(thread, MM_WIM_OPEN, id, 0)) {
    devices().remove(id);
    return MMSYSERR_INVALPARAM;
  }
  *handle = id;
  return MMSYSERR_NOERROR;
}

WaveResult wave_in_prepare_header(WaveInHandle handle, WaveHeader* header) {
  if (!devices().find(handle)) return MMSYSERR_INVALHANDLE;
  return prepare(header);
}

WaveResult wave_in_unprepare_header(WaveInHandle handle, WaveHeader* header) {
  if (!devices().find(handle)) return MMSYSERR_INVALHANDLE;
  return unprepare(header);
}

WaveResult wave_in_add_buffer(WaveInHandle handle, WaveHeader* header) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (const WaveResult refused = check_queueable(header); refused != MMSYSERR_NOERROR) return refused;
  return device->add(header);
}

WaveResult wave_in_start(WaveInHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->start();
  return MMSYSERR_NOERROR;
}

WaveResult wave_in_stop(WaveInHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->stop();
  return MMSYSERR_NOERROR;
}

WaveResult wave_in_reset(WaveInHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->reset();
  return MMSYSERR_NOERROR;
}

WaveResult wave_in_close(WaveInHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  const WaveResult result = device->close();
  // A refused close keeps the handle valid, so the caller can reset the device and try again.
  if (result == MMSYSERR_NOERROR) devices().remove(handle);
  return result;
}

}  // namespace platform
