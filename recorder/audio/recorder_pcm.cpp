#include "recorder/audio/recorder_pcm.h"

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/locks.h"
#include "base/log.h"
#include "base/thread.h"
#include "platform/audio/wave_in.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"

namespace audio {
namespace {

constexpr int buffer_count = 10;
// The worker sleeps until the device returns a buffer or the owner asks for
// something; this bound only guards against a wake-up that never comes.
constexpr int64_t longest_sleep_ms = 50;

enum State : int { opening = 0, open = 1, recording = 2, closed = 3 };

void log_line(const std::u16string& line) {
  liba::TextOStream<char16_t>& log = os::get_log();
  log << line;
}

std::u16string tick_text() {
  const std::string digits = std::to_string(platform::tick_count());
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

class RecorderPCMImpl : public liba::Thread {
 public:
  RecorderPCMImpl(RecorderPCM& owner, int32_t channels, int32_t sample_rate, int32_t bits_per_sample,
                  uint32_t device)
      : owner_(owner), channels_(channels), sample_rate_(sample_rate), bits_per_sample_(bits_per_sample) {
    const platform::WaveFormat format = platform::make_pcm_format(
        static_cast<uint16_t>(channels), static_cast<uint32_t>(sample_rate), static_cast<uint16_t>(bits_per_sample));
    const uint32_t block_align = static_cast<uint32_t>(channels * ((bits_per_sample + 7) / 8));
    buffer_size_ = (static_cast<uint32_t>(sample_rate) * 200 / 1000) * block_align & ~1u;
    for (int i = 0; i < buffer_count; ++i) {
      buffers_[i].assign(buffer_size_, 0);
      headers_[i].data = buffers_[i].data();
      headers_[i].buffer_length = buffer_size_;
    }

    // The device announces itself with a message to the worker, so the
    // worker's queue must exist before the device opens, or the message would
    // be lost and the recorder would wait for it for ever.
    const bool running = start();
    if (running) ready_.wait();
    liba::ScopedLock lock(lock_);
    const platform::WaveResult result =
        running ? platform::wave_in_open(&device_, device, format, worker_, reinterpret_cast<uintptr_t>(this),
                                         platform::CALLBACK_THREAD)
                : platform::MMSYSERR_ERROR;
    if (result != platform::MMSYSERR_NOERROR) {
      device_ = 0;
      state_ = closed;
      log_line(u"recorder bad open!!!!!\n");
    }
  }

  ~RecorderPCMImpl() override {
    log_line(u"recorder ~RecorderPCMImpl " + tick_text() + u"\n");
    stop_device();
    request_stop();
    wake_worker();
    join();
  }

  // The reset returns every queued buffer, the one being filled with what
  // it holds; they are handed on here, on the caller's thread, since the
  // worker collects nothing once the state is closed.
  void stop_device() {
    liba::ScopedLock lock(lock_);
    if (device_ == 0 || state_ == closed) return;
    const bool was_recording = state_ == recording;
    state_ = closed;
    if (platform::wave_in_reset(device_) != platform::MMSYSERR_NOERROR) log_line(u"recorder bad reset!!!!!\n");
    if (was_recording) hand_on_returned();
    if (platform::wave_in_close(device_) != platform::MMSYSERR_NOERROR) log_line(u"recorder bad close!!!!!\n");
  }

  bool start_recording() {
    liba::ScopedLock lock(lock_);
    start_requested_ = true;
    wake_worker();
    return device_ != 0;
  }

  bool pause() {
    liba::ScopedLock lock(lock_);
    if (device_ == 0) return false;
    if (paused_) return true;
    if (platform::wave_in_stop(device_) != platform::MMSYSERR_NOERROR) {
      log_line(u"recorder bad pause!!!!!\n");
      return false;
    }
    paused_ = true;
    return paused_;
  }

  bool is_paused() {
    liba::ScopedLock lock(lock_);
    return paused_;
  }

  bool is_active() {
    liba::ScopedLock lock(lock_);
    return device_ != 0 && state_ < closed;
  }

  int32_t channels() {
    liba::ScopedLock lock(lock_);
    return channels_;
  }
  int32_t bits_per_sample() {
    liba::ScopedLock lock(lock_);
    return bits_per_sample_;
  }
  int32_t sample_rate() {
    liba::ScopedLock lock(lock_);
    return sample_rate_;
  }

 protected:
  void run() override {
    set_priority(1);
    worker_ = platform::current_thread_id();
    ready_.set();
    while (!stop_requested() && state() != closed) {
      take_messages();
      start_device();
      collect();
      platform::wait_message(longest_sleep_ms);
    }
  }

 private:
  int state() {
    liba::ScopedLock lock(lock_);
    return state_;
  }

  // Any message is a reason to look again; only the open one changes state.
  void take_messages() {
    platform::Message message;
    while (platform::peek_message(message, {}, 0, 0, platform::PeekMode::remove)) {
      if (message.message != platform::MM_WIM_OPEN) continue;
      liba::ScopedLock lock(lock_);
      if (state_ != opening) continue;
      state_ = open;
      log_line(u"MM_WIM_OPEN\n");
    }
  }

  void wake_worker() { platform::post_thread_message(worker_, platform::WM_USER, 0, 0); }

  void queue_buffer(platform::WaveHeader& header) {
    if (platform::wave_in_prepare_header(device_, &header) != platform::MMSYSERR_NOERROR)
      log_line(u"recorder bad prepare!!!!!\n");
    if (platform::wave_in_add_buffer(device_, &header) != platform::MMSYSERR_NOERROR)
      log_line(u"recorder bad add!!!!!\n");
  }

  void start_device() {
    liba::ScopedLock lock(lock_);
    if (state_ != open || !start_requested_) return;
    for (platform::WaveHeader& header : headers_) {
      queue_buffer(header);
      log_line(u"recorder add " + tick_text() + u"\n");
    }
    // A failed start is not tried again: it would queue the buffers twice.
    start_requested_ = false;
    if (platform::wave_in_start(device_) != platform::MMSYSERR_NOERROR) {
      log_line(u"recorder bad start!!!!!\n");
      paused_ = true;
      return;
    }
    state_ = recording;
    paused_ = false;
    log_line(u"recorder good start\n");
  }

  // Hands on the buffers the device has finished, strictly in the order they
  // were queued; the push runs the downstream stages on this thread.
  void collect() {
    liba::ScopedLock lock(lock_);
    if (state_ != recording) return;
    for (int looks = 0; looks < buffer_count; ++looks) {
      if (device_ == 0) return;
      platform::WaveHeader& header = headers_[ring_];
      if (!header.done()) continue;
      take_finished(header);
      queue_buffer(header);
    }
  }

  // After a reset every buffer is back, in ring order from the one expected
  // next.
  void hand_on_returned() {
    for (int looks = 0; looks < buffer_count; ++looks) {
      platform::WaveHeader& header = headers_[ring_];
      if (!header.done()) return;
      take_finished(header);
    }
  }

  void take_finished(platform::WaveHeader& header) {
    ring_ = (ring_ + 1) % buffer_count;
    if (platform::wave_in_unprepare_header(device_, &header) != platform::MMSYSERR_NOERROR)
      log_line(u"recorder bad unprepare!!!!!\n");
    // An empty block would tell the stages downstream that the data ended.
    if (header.bytes_recorded > 0) {
      PCMData block;
      block.samples = liba::SharedBuffer(header.bytes_recorded, header.data);
      block.channels = channels_;
      block.bits_per_sample = bits_per_sample_;
      block.sample_rate = sample_rate_;
      push<PCMData>(owner_, block);
    }
    header.bytes_recorded = 0;
    header.user = 0;
    header.flags.store(0);
  }

  liba::Mutex lock_;
  RecorderPCM& owner_;
  std::array<platform::WaveHeader, buffer_count> headers_;
  std::array<std::vector<uint8_t>, buffer_count> buffers_;
  platform::WaveInHandle device_ = 0;
  uint32_t buffer_size_ = 0;
  const int32_t channels_;
  const int32_t sample_rate_;
  const int32_t bits_per_sample_;
  int ring_ = 0;
  bool paused_ = false;
  bool start_requested_ = false;
  int state_ = opening;
  // Set by the worker once its message queue exists.
  liba::Event ready_{true};
  std::atomic<platform::ThreadId> worker_{0};
};

RecorderPCM::RecorderPCM(int32_t channels, int32_t sample_rate, int32_t bits_per_sample)
    : impl_(std::make_unique<RecorderPCMImpl>(*this, channels, sample_rate, bits_per_sample, platform::WAVE_MAPPER)) {}

RecorderPCM::~RecorderPCM() {
  impl_.reset();
  link<PCMData>(*this, nullptr);
}

PCMData RecorderPCM::get_data(int32_t) {
  os::fatal_error(u"RecorderPCM::get_data", u"get_data unexpected - recorder is active object");
}

bool RecorderPCM::start() { return impl_->start_recording(); }
void RecorderPCM::stop() { impl_->stop_device(); }
bool RecorderPCM::pause() { return impl_->pause(); }
bool RecorderPCM::is_paused() { return impl_->is_paused(); }
bool RecorderPCM::is_active() { return impl_->is_active(); }
int32_t RecorderPCM::channels() { return impl_->channels(); }
int32_t RecorderPCM::bits_per_sample() { return impl_->bits_per_sample(); }
int32_t RecorderPCM::sample_rate() { return impl_->sample_rate(); }

int32_t RecorderPCM::bit_rate() {
  return channels() * ((bits_per_sample() + 7) / 8) * sample_rate() * 8;
}

}  // namespace audio
