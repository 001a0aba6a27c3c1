#include "recorder/audio/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>

#include "platform/bytes/byte_order.h"

namespace audio {

namespace {

// The most a frame of input can take in pending bytes: 1152 stereo 16-bit
// samples.
constexpr uint32_t max_frame_bytes = 1152 * 2 * 2;
// What the codec may return from one call, as its documentation sizes it:
// 1.25 times the samples plus 7200 bytes. Smaller, and a flush at high bit
// rates is refused and its frames lost.
constexpr uint32_t output_size = 1152 * 5 / 4 + 7200;

}  // namespace

EncoderMP3::EncoderMP3(int32_t bit_rate)
    : bit_rate_(bit_rate), pending_(max_frame_bytes), left_(1152), right_(1152), output_(output_size) {}

EncoderMP3::~EncoderMP3() {
  liba::ScopedLock lock(mutex());
  close_codec();
}

MP3Data EncoderMP3::get_data(int32_t) { return MP3Data{}; }

uint32_t EncoderMP3::pending_bytes() {
  liba::ScopedLock lock(mutex());
  return pending_bytes_;
}

int32_t EncoderMP3::frame_size() {
  liba::ScopedLock lock(mutex());
  return frame_size_;
}

bool EncoderMP3::open_codec() {
  lame_ = lame_init();
  if (!lame_) return false;
  lame_set_in_samplerate(lame_, sample_rate_);
  // Left alone, the codec picks its own output rate for the bit rate and
  // resamples; a note keeps the rate it was recorded at.
  lame_set_out_samplerate(lame_, sample_rate_);
  lame_set_num_channels(lame_, channels_);
  lame_set_brate(lame_, bit_rate_ / 1000);
  // A note is a bare sequence of frames: no information frame at its start,
  // which would also claim a wrong length once the note is extended.
  lame_set_bWriteVbrTag(lame_, 0);
  if (lame_init_params(lame_) < 0) {
    close_codec();
    return false;
  }
  frame_size_ = lame_get_framesize(lame_);
  if (frame_size_ <= 0 || frame_size_ > 1152) {
    close_codec();
    return false;
  }
  pending_bytes_ = 0;
  return true;
}

void EncoderMP3::close_codec() {
  if (lame_) lame_close(lame_);
  lame_ = nullptr;
  frame_size_ = 0;
  pending_bytes_ = 0;
}

void EncoderMP3::on_data(const PCMData& block) {
  liba::ScopedLock lock(mutex());
  if (block.empty() || block.sample_rate <= 0 || (block.bits_per_sample != 8 && block.bits_per_sample != 16) ||
      (block.channels != 1 && block.channels != 2))
    return;
  if (block.channels != channels_ || block.sample_rate != sample_rate_ || block.bits_per_sample != bits_) {
    finish();
    channels_ = block.channels;
    sample_rate_ = block.sample_rate;
    bits_ = block.bits_per_sample;
  }
  if (!lame_ && !open_codec()) return;

  const uint32_t frame_bytes = static_cast<uint32_t>(frame_size_ * (bits_ / 8) * channels_);
  const uint8_t* bytes = block.samples.data();
  const uint32_t length = block.samples.length();
  uint32_t offset = 0;
  // Up to one whole frame stays pending, so that the last one of a stream
  // is coded by finish with the codec's delay.
  while (pending_bytes_ + (length - offset) > frame_bytes) {
    const uint32_t take = frame_bytes - pending_bytes_;
    std::memcpy(pending_.data() + pending_bytes_, bytes + offset, take);
    offset += take;
    pending_bytes_ = frame_bytes;
    encode_pending(frame_size_);
  }
  std::memcpy(pending_.data() + pending_bytes_, bytes + offset, length - offset);
  pending_bytes_ += length - offset;
}

void EncoderMP3::encode_pending(int32_t frames) {
  const uint8_t* in = pending_.data();
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t c = 0; c < channels_; ++c) {
      const int32_t k = f * channels_ + c;
      const int16_t sample = bits_ == 16 ? platform::load_sample16(in + 2 * k)
                                         : static_cast<int16_t>((in[k] - 128) * 256);
      (c == 0 ? left_ : right_)[static_cast<size_t>(f)] = sample;
    }
    if (channels_ == 1) right_[static_cast<size_t>(f)] = 0;
  }
  push_output(lame_encode_buffer(lame_, left_.data(), right_.data(), frames, output_.data(),
                                 static_cast<int>(output_.size())));
  pending_bytes_ = 0;
}

void EncoderMP3::push_output(int result) {
  if (result <= 0) return;
  MP3Data frames;
  frames.bytes = SharedBuffer(static_cast<uint32_t>(result), output_.data());
  frames.byte_count = result;
  push<MP3Data>(*this, frames);
}

void EncoderMP3::finish() {
  liba::ScopedLock lock(mutex());
  if (!lame_) return;
  const int32_t frames = static_cast<int32_t>(pending_bytes_) / ((bits_ / 8) * channels_);
  if (frames > 0) encode_pending(frames);
  push_output(lame_encode_flush(lame_, output_.data(), static_cast<int>(output_.size())));
  close_codec();
}

}  // namespace audio
