#include "recorder/audio/player_pcm.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/fatal_error.h"
#include "base/locks.h"
#include "base/thread.h"
#include "platform/audio/wave_out.h"
#include "platform/bytes/byte_order.h"
#include "platform/window/message_queue.h"

namespace audio {
namespace {

constexpr int buffer_count = 6;
constexpr int32_t frames_per_pull = 0x4000;

enum State : int { idle = 0, playing = 1, draining = 2 };

uint32_t device_volume(double volume) {
  const uint32_t half = static_cast<uint32_t>(volume * 65535.0);
  return half | (half << 16);
}

}  // namespace

class PlayerPCMImpl : public liba::Thread {
 public:
  explicit PlayerPCMImpl(PlayerPCM& owner) : owner_(owner) {
    if (!start()) return;
    ready_.wait();
    started_ = true;
  }

  ~PlayerPCMImpl() override {
    request_stop();
    if (started_) platform::post_thread_message(worker_, platform::WM_USER, 0, 0);
    join();
  }

  // The commands set flags and leave the device to the worker; they wait
  // until the worker's queue exists so that their message is not lost.
  void play() {
    if (!started_) return;
    play_requested_ = true;
    pause_requested_ = false;
    finished_ = false;
    post_to_worker();
  }

  void stop() {
    if (!started_) return;
    play_requested_ = false;
    pause_requested_ = false;
    finished_ = true;
    restart_requested_ = true;
    post_to_worker();
  }

  void pause() {
    if (!started_) return;
    pause_requested_ = true;
    post_to_worker();
  }

  bool is_finished() {
    liba::ScopedLock lock(owner_.mutex());
    return finished_;
  }

  bool device_failed() { return device_failed_; }

  void set_volume(double volume) {
    // NaN counts as silence rather than as an undefined conversion.
    volume = volume >= 0.0 ? std::min(volume, 1.0) : 0.0;
    liba::ScopedLock lock(owner_.mutex());
    if (device_ != 0) platform::wave_out_set_volume(device_, device_volume(volume));
    volume_ = volume;
  }

  double volume() {
    liba::ScopedLock lock(owner_.mutex());
    return volume_;
  }

  double level(int channel) {
    liba::ScopedLock lock(owner_.mutex());
    return peaks_[channel <= 0 ? 0 : 1];
  }

  int64_t held_frames() {
    liba::ScopedLock lock(owner_.mutex());
    int64_t held = pending_.frames();
    const int64_t frame_size = channels_ * ((bits_ + 7) / 8);
    uint64_t played = 0;
    if (device_ != 0 && frame_size > 0 &&
        platform::wave_out_get_position(device_, &played) == platform::MMSYSERR_NOERROR && played < bytes_written_)
      held += static_cast<int64_t>(bytes_written_ - played) / frame_size;
    return held;
  }

 protected:
  void run() override {
    set_priority(1);
    worker_ = platform::current_thread_id();
    ready_.set();
    platform::Message message;
    while (!stop_requested()) {
      if (platform::get_message(message) != platform::GetResult::message) break;
      if (stop_requested()) break;
      handle(message);
    }
    liba::ScopedLock lock(owner_.mutex());
    if (device_ != 0) {
      platform::wave_out_reset(device_);
      platform::wave_out_close(device_);
      device_ = 0;
    }
  }

 private:
  void post_to_worker() { platform::post_thread_message(worker_, platform::WM_USER, 0, 0); }

  void handle(const platform::Message& message) {
    switch (message.message) {
      case platform::MM_WOM_OPEN: {
        liba::ScopedLock lock(owner_.mutex());
        // Messages of a device already let go are stale.
        if (message.wparam != device_) return;
        platform::wave_out_set_volume(device_, device_volume(volume_));
        continue_playing();
        return;
      }
      case platform::MM_WOM_DONE: {
        liba::ScopedLock lock(owner_.mutex());
        if (message.wparam != device_) return;
        auto* header = reinterpret_cast<platform::WaveHeader*>(message.lparam);
        header->user = 0;
        platform::wave_out_unprepare_header(device_, header);
        measure_peaks(*header);
        continue_playing();
        return;
      }
      case platform::MM_WOM_CLOSE: {
        liba::ScopedLock lock(owner_.mutex());
        if (message.wparam != device_) return;
        if (state_ == draining) {
          reset();
          finished_ = true;
        }
        return;
      }
      case platform::WM_USER:
        process_flags();
        return;
      default:
        return;
    }
  }

  void continue_playing() {
    // After a stop the provider may already be the next note's chain: what it
    // hands out belongs to the next playback, not to this device.
    if (state_ == playing && !restart_requested_ && !fill_buffers()) state_ = draining;
    if (state_ == draining && all_free()) platform::wave_out_close(device_);
  }

  void process_flags() {
    liba::ScopedLock lock(owner_.mutex());
    if (play_requested_ && restart_requested_) {
      // A stop followed at once by a play (the next note) may find the old
      // playback still running: it ends here, with whatever it had pending,
      // so the new one starts on a fresh device from its own first block.
      restart_requested_ = false;
      if (state_ != idle) reset();
      pending_ = PCMData{};
    }
    if (play_requested_ && state_ == idle) {
      if (pending_.empty()) pull_more();
      if (!pending_.empty()) {
        channels_ = pending_.channels;
        bits_ = pending_.bits_per_sample;
        rate_ = pending_.sample_rate;
        state_ = playing;
        // A stream that goes on after an earlier one ended is not finished.
        finished_ = false;
        open_device();
      } else if (all_free()) {
        finished_ = true;
      }
    } else if (!play_requested_ && state_ == playing) {
      state_ = draining;
      platform::wave_out_reset(device_);
      pending_ = PCMData{};
    }
    if (pause_requested_ && !device_paused_) {
      platform::wave_out_pause(device_);
      device_paused_ = true;
    } else if (!pause_requested_ && device_paused_) {
      platform::wave_out_restart(device_);
      device_paused_ = false;
    }
  }

  void open_device() {
    if (device_ != 0) return;
    const platform::WaveFormat format = platform::make_pcm_format(
        static_cast<uint16_t>(channels_), static_cast<uint32_t>(rate_), static_cast<uint16_t>(bits_));
    // The handle is kept from the open on (not from its message), so that a
    // reset before the message arrives still closes this device.
    if (platform::wave_out_open(&device_, platform::WAVE_MAPPER, format, worker_, reinterpret_cast<uintptr_t>(this),
                                platform::CALLBACK_THREAD) != platform::MMSYSERR_NOERROR)
      device_ = 0;
    device_failed_ = device_ == 0;
    const uint32_t size = format.block_align * (format.samples_per_second * 200 / 1000);
    if (size != buffer_size_) {
      buffer_size_ = size;
      for (int i = 0; i < buffer_count; ++i) {
        buffers_[i].assign(size, 0);
        headers_[i].data = buffers_[i].data();
      }
    }
    for (platform::WaveHeader& header : headers_) header.user = 0;
    frames_pulled_ = 0;
    bytes_written_ = 0;
  }

  void pull_more() {
    pending_ = pull<PCMData>(owner_, frames_per_pull);
    frames_pulled_ += pending_.frames();
  }

  bool same_format(const PCMData& block) const {
    return block.channels == channels_ && block.bits_per_sample == bits_ && block.sample_rate == rate_;
  }

  // False when the data ended, or changed format, before the free buffers
  // were all filled.
  bool fill_buffers() {
    for (int i = 0; i < buffer_count; ++i) {
      platform::WaveHeader& header = headers_[i];
      if (header.user != 0) continue;
      uint32_t length = 0;
      while (length < buffer_size_) {
        if (pending_.empty()) pull_more();
        // A block of another format stays pending for the next open.
        if (pending_.empty() || !same_format(pending_)) break;
        const uint32_t count = std::min(pending_.samples.length(), buffer_size_ - length);
        std::memcpy(buffers_[i].data() + length, pending_.samples.data(), count);
        length += count;
        pending_.samples = liba::SharedBuffer::slice(pending_.samples, count, pending_.samples.length() - count);
        if (pending_.samples.length() == 0) pending_ = PCMData{};
      }
      header.user = 1;
      header.buffer_length = length;
      platform::wave_out_prepare_header(device_, &header);
      platform::wave_out_write(device_, &header);
      bytes_written_ += length;
      if (length < buffer_size_) return false;
    }
    return true;
  }

  bool all_free() const {
    return std::all_of(headers_.begin(), headers_.end(), [](const platform::WaveHeader& h) { return h.user == 0; });
  }

  // Back to idle. A device still open (a restart while draining) is closed
  // here, or it would stay open with nobody to close it.
  void reset() {
    if (device_ != 0) platform::wave_out_reset(device_);
    for (platform::WaveHeader& header : headers_) {
      if (header.user == 0) continue;
      header.user = 0;
      platform::wave_out_unprepare_header(device_, &header);
    }
    if (device_ != 0) platform::wave_out_close(device_);
    state_ = idle;
    frames_pulled_ = 0;
    peaks_ = {0.0, 0.0};
    channels_ = bits_ = rate_ = 0;
    device_ = 0;
    device_paused_ = false;
    post_to_worker();
  }

  void measure_peaks(const platform::WaveHeader& header) {
    const int32_t frame_size = bits_ * channels_ / 8;
    if (frame_size <= 0) return;
    const uint32_t frames = header.buffer_length / static_cast<uint32_t>(frame_size);
    const int channels = std::min(channels_, 2);
    std::array<int32_t, 2> largest = {0, 0};
    for (uint32_t f = 0; f < frames; ++f) {
      for (int c = 0; c < channels; ++c) {
        const uint8_t* at = header.data + f * static_cast<uint32_t>(frame_size) + c * (bits_ / 8);
        const int32_t value = bits_ == 16 ? std::abs(static_cast<int32_t>(platform::load_sample16(at)))
                                          : std::abs(static_cast<int32_t>(at[0]) - 128);
        largest[c] = std::max(largest[c], value);
      }
    }
    const double scale = bits_ == 16 ? 1.0 / 32768.0 : 1.0 / 128.0;
    peaks_[0] = largest[0] * scale;
    peaks_[1] = channels_ >= 2 ? largest[1] * scale : peaks_[0];
  }

  platform::WaveOutHandle device_ = 0;
  std::array<platform::WaveHeader, buffer_count> headers_;
  std::array<std::vector<uint8_t>, buffer_count> buffers_;
  double volume_ = 1.0;
  std::array<double, 2> peaks_ = {0.0, 0.0};
  PlayerPCM& owner_;
  int32_t channels_ = 0;
  int32_t bits_ = 0;
  int32_t rate_ = 0;
  uint32_t buffer_size_ = 0;
  int64_t frames_pulled_ = 0;
  // Since the device was opened; with the device's position it tells what
  // is still to be heard.
  uint64_t bytes_written_ = 0;
  PCMData pending_;
  liba::Event ready_{true};
  int state_ = idle;
  std::atomic<bool> device_paused_{false};
  std::atomic<bool> play_requested_{false};
  std::atomic<bool> pause_requested_{false};
  std::atomic<bool> finished_{true};
  std::atomic<bool> restart_requested_{false};
  std::atomic<bool> device_failed_{false};
  std::atomic<platform::ThreadId> worker_{0};
  bool started_ = false;
};

PlayerPCM::PlayerPCM() : impl_(std::make_unique<PlayerPCMImpl>(*this)) {}

void PlayerPCM::on_data(const PCMData&) {
  os::fatal_error(u"PlayerPCM::on_data", u"on_data unexpected - player is active object");
}

PlayerPCM::~PlayerPCM() { impl_.reset(); }

void PlayerPCM::play() { impl_->play(); }
void PlayerPCM::stop() { impl_->stop(); }
void PlayerPCM::pause() { impl_->pause(); }
bool PlayerPCM::is_finished() { return impl_->is_finished(); }
bool PlayerPCM::device_failed() { return impl_->device_failed(); }
void PlayerPCM::set_volume(double volume) { impl_->set_volume(volume); }
double PlayerPCM::volume() { return impl_->volume(); }
double PlayerPCM::level(int channel) { return impl_->level(channel); }
int64_t PlayerPCM::held_frames() { return impl_->held_frames(); }

}  // namespace audio
