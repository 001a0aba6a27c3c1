/*
 * Implements wave playback: callers queue buffers by handle, and the backend's stream pulls their
 * bytes through take(). write() appends to the queue; take() copies from the front buffer, scales
 * the copy by the volume and counts it in `played_`; return_front() hands finished buffers back,
 * flag first and message second. queue_lock_ guards the queue, its offset and the count, while
 * control_lock_ covers pausing and closing and is taken first when close() needs both. A close
 * succeeds only once every buffer is back, played out or reset.
 */
#include "platform/audio/wave_out.h"

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/audio/audio_backend.h"
#include "platform/audio/device_table.h"
#include "platform/bytes/byte_order.h"
#include "platform/window/message_numbers.h"

namespace platform {
namespace {

using namespace wave_device;

constexpr uint32_t full_volume = 0xFFFFFFFFu;

class WaveOutDevice final : public audio_backend::PlaybackSource {
 public:
  WaveOutDevice(const WaveFormat& format, ThreadId thread) : format_(format), thread_(thread) {}

  // Gives up to `size` bytes, crossing from buffer to buffer, and returns how many; fewer means
  // the queue ran dry. With 300 bytes left in the front buffer and 500 in the next, a request for
  // 400 returns the first and leaves `offset_` at 100 in the second.
  uint32_t take(uint8_t* out, uint32_t size) override {
    std::lock_guard<std::mutex> lock(queue_lock_);
    uint32_t given = 0;
    while (!queue_.empty()) {
      WaveHeader* header = queue_.front();
      const uint32_t left = header->buffer_length - offset_;
      const uint32_t count = std::min(left, size - given);
      std::memcpy(out + given, header->data + offset_, count);
      offset_ += count;
      given += count;
      // Bytes left over mean the request is full. A buffer that ends exactly with the request goes
      // back now, not on the next call.
      if (offset_ < header->buffer_length) break;
      return_front();
    }
    // Works on the copy, not the caller's buffer, and must run before `played_` moves on, while it
    // still gives the position of out[0].
    apply_volume(out, given);
    played_ += given;
    return given;
  }

  WaveResult write(WaveHeader* header) {
    std::lock_guard<std::mutex> lock(queue_lock_);
    const uint32_t flags = header->flags.load();
    header->flags.store((flags & ~WHDR_DONE) | WHDR_INQUEUE);
    queue_.push_back(header);
    // An empty buffer has nothing to play; it is done once those ahead are.
    if (queue_.size() == 1 && header->buffer_length == 0) return_front();
    return MMSYSERR_NOERROR;
  }

  void set_paused(bool paused) {
    std::lock_guard<std::mutex> control(control_lock_);
    // The stream is gone after close(), and a repeated pause or restart does not reach it.
    if (closed_ || paused == paused_) return;
    paused_ = paused;
    stream_->set_paused(paused);
  }

  void reset() {
    // The stream is left running and `played_` keeps its count; return_front() clears `offset_`,
    // so a half-played buffer does not shift the start of the next.
    std::lock_guard<std::mutex> lock(queue_lock_);
    while (!queue_.empty()) return_front();
  }

  WaveResult close(uintptr_t handle) {
    std::lock_guard<std::mutex> control(control_lock_);
    if (closed_) return MMSYSERR_INVALHANDLE;
    {
      std::lock_guard<std::mutex> lock(queue_lock_);
      if (!queue_.empty()) return WAVERR_STILLPLAYING;
    }
    // queue_lock_ is free again by now: a take() in progress needs it to finish, and ending the
    // stream may have to wait for that.
    stream_.reset();
    closed_ = true;
    notify(thread_, MM_WOM_CLOSE, handle, 0);
    return MMSYSERR_NOERROR;
  }

  uint64_t played() {
    std::lock_guard<std::mutex> lock(queue_lock_);
    return played_;
  }

  // Set and read without a lock; a new value counts from the next take().
  std::atomic<uint32_t> volume_{full_volume};
  std::unique_ptr<audio_backend::PlaybackStream> stream_;
  uintptr_t handle_ = 0;

 private:
  void return_front() {
    WaveHeader* header = queue_.front();
    queue_.pop_front();
    offset_ = 0;
    // From here on the header is its owner's again, so only its address is used.
    mark_done(header);
    notify(thread_, MM_WOM_DONE, handle_, reinterpret_cast<intptr_t>(header));
    // Later empty buffers finish with the one before them.
    while (!queue_.empty() && queue_.front()->buffer_length == 0) {
      WaveHeader* empty = queue_.front();
      queue_.pop_front();
      mark_done(empty);
      notify(thread_, MM_WOM_DONE, handle_, reinterpret_cast<intptr_t>(empty));
    }
  }

  // Scales whole samples; `played_` tells which channel the first byte
  // belongs to, since buffers need not end on a frame.
  void apply_volume(uint8_t* out, uint32_t size) const {
    const uint32_t volume = volume_.load(std::memory_order_relaxed);
    if (volume == full_volume) return;
    const uint32_t left = volume & 0xFFFFu;
    const uint32_t right = format_.channels == 2 ? volume >> 16 : left;
    const uint32_t sample_size = format_.bits_per_sample / 8;
    uint32_t position = static_cast<uint32_t>(played_ % sample_size);
    // Steps to the first whole sample. With 16-bit stereo and `played_` at 5, position is 1, index
    // becomes 1 and sample_number (5 + 1) / 2 = 3, which is odd and so a right-channel sample.
    uint32_t index = position == 0 ? 0 : sample_size - position;
    uint64_t sample_number = (played_ + index) / sample_size;
    for (; index + sample_size <= size; index += sample_size, ++sample_number) {
      const uint32_t gain = (format_.channels == 2 && sample_number % 2 == 1) ? right : left;
      if (sample_size == 2) {
        const int32_t value = load_sample16(out + index);
        // At gain 0x8000 a value of 1000 becomes 1000 * 32768 / 65535 = 500. The largest product,
        // 32768 * 65535 in size, still fits a signed 32-bit integer.
        store_sample16(out + index, static_cast<int16_t>(value * static_cast<int32_t>(gain) / 0xFFFF));
      } else {
        // 8-bit samples are unsigned around 128, so silence stays 128; at gain 0x8000 a byte of
        // 228 becomes 128 + 50 = 178.
        const int32_t value = static_cast<int32_t>(out[index]) - 128;
        out[index] = static_cast<uint8_t>(128 + value * static_cast<int32_t>(gain) / 0xFFFF);
      }
    }
  }

  const WaveFormat format_;
  const ThreadId thread_;
  std::mutex control_lock_;
  bool paused_ = false;
  bool closed_ = false;
  std::mutex queue_lock_;
  std::deque<WaveHeader*> queue_;
  uint32_t offset_ = 0;
  uint64_t played_ = 0;
};

DeviceTable<WaveOutDevice>& devices() {
  static auto* table = new DeviceTable<WaveOutDevice>;
  return *table;
}

}  // namespace

WaveResult wave_out_open(WaveOutHandle* handle, uint32_t device, const WaveFormat& format, uintptr_t callback,
                         uintptr_t /*instance*/, uint32_t flags) {
  if (!handle) return MMSYSERR_INVALPARAM;
  *handle = 0;
  ThreadId thread = 0;
  if (const WaveResult checked = check_open_arguments(device, callback, flags, thread)) return checked;
  if (!format_supported(format)) return WAVERR_BADFORMAT;

  auto opened = std::make_shared<WaveOutDevice>(format, thread);
  const WaveOutHandle id = next_handle();
  // Set before the stream is opened, so that return_front() reports the right handle from the
  // first buffer on.
  opened->handle_ = id;
  WaveResult error = MMSYSERR_NOERROR;
  opened->stream_ = audio_backend::current()->open_playback(format, *opened, error);
  if (!opened->stream_) return error != MMSYSERR_NOERROR ? error : MMSYSERR_ERROR;

  devices().add(id, opened);
  // Without its open message the device is taken out of the table, and the caller's handle stays
  // 0.
  if (!notify(thread, MM_WOM_OPEN, id, 0)) {
    devices().remove(id);
    return MMSYSERR_INVALPARAM;
  }
  *handle = id;
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_prepare_header(WaveOutHandle handle, WaveHeader* header) {
  if (!devices().find(handle)) return MMSYSERR_INVALHANDLE;
  return prepare(header);
}

WaveResult wave_out_unprepare_header(WaveOutHandle handle, WaveHeader* header) {
  if (!devices().find(handle)) return MMSYSERR_INVALHANDLE;
  return unprepare(header);
}

WaveResult wave_out_write(WaveOutHandle handle, WaveHeader* header) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (const WaveResult refused = check_queueable(header); refused != MMSYSERR_NOERROR) return refused;
  return device->write(header);
}

WaveResult wave_out_pause(WaveOutHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->set_paused(true);
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_restart(WaveOutHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->set_paused(false);
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_reset(WaveOutHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->reset();
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_close(WaveOutHandle handle) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  const WaveResult result = device->close(handle);
  // The entry goes only after a successful close; with buffers still queued the handle keeps
  // working.
  if (result == MMSYSERR_NOERROR) devices().remove(handle);
  return result;
}

WaveResult wave_out_set_volume(WaveOutHandle handle, uint32_t volume) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->volume_.store(volume);
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_get_volume(WaveOutHandle handle, uint32_t* volume) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = device->volume_.load();
  return MMSYSERR_NOERROR;
}

WaveResult wave_out_get_position(WaveOutHandle handle, uint64_t* bytes) {
  auto device = devices().find(handle);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!bytes) return MMSYSERR_INVALPARAM;
  *bytes = device->played();
  return MMSYSERR_NOERROR;
}

}  // namespace platform
