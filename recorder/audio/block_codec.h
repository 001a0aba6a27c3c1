#pragma once

#include <algorithm>
#include <cstdint>

#include "base/nocopy.h"
#include "recorder/audio/pipeline.h"

namespace audio {

// Gathers pushed PCM into whole coded blocks: each full input block is
// encoded and pushed on. There is no flush; a partly filled input block is
// dropped when the pipeline stops.
template <typename Data>
class BlockEncoderPCM : public Consumer<PCMData>, public Provider<Data>, liba::Nocopy {
 public:
  void on_data(const PCMData& block) override {
    liba::ScopedLock lock(mutex());
    if (input_.samples.length() == 0) {
      input_ = input_block(block);
      fill_ = 0;
    }
    if (input_.samples.length() == 0 || !block.same_format(input_)) return;
    uint32_t offset = 0;
    while (offset < block.samples.length()) {
      const SharedBuffer rest = SharedBuffer::slice(block.samples, offset, block.samples.length() - offset);
      const uint32_t copied = input_.samples.copy_from(fill_, rest);
      offset += copied;
      fill_ += copied;
      if (fill_ == input_.samples.length()) {
        push<Data>(*this, encode_block(input_));
        fill_ = 0;
      }
    }
  }

  // Pull mode: gathers one block's worth (the count is ignored).
  Data get_data(int32_t) override {
    liba::ScopedLock lock(mutex());
    if (input_.samples.length() == 0) {
      const PCMData first = pull<PCMData>(*this, 1);
      if (first.empty()) return Data{};
      input_ = input_block(first);
      fill_ = 0;
      if (input_.samples.length() == 0) return Data{};
      append(first);
    }
    const int32_t frame = std::max(input_.frame_size(), 1);
    while (fill_ < input_.samples.length()) {
      const PCMData more = pull<PCMData>(*this, static_cast<int32_t>((input_.samples.length() - fill_) / frame));
      if (more.empty()) break;
      append(more);
    }
    fill_ = 0;
    return encode_block(input_);
  }

  uint32_t fill_position() const { return fill_; }

 protected:
  virtual Data encode_block(const PCMData& input) = 0;
  // The input block for a stream that starts with `first`: a buffer of one
  // coded block's input in the accepted format, or an empty buffer when the
  // format cannot be encoded.
  virtual PCMData input_block(const PCMData& first) = 0;

 private:
  void append(const PCMData& block) {
    if (block.same_format(input_)) fill_ += input_.samples.copy_from(fill_, block.samples);
  }

  PCMData input_;
  uint32_t fill_ = 0;
};

// Decodes coded blocks into PCM, handing out as many frames as asked for and
// keeping the rest of a decoded block for the next call.
template <typename Data>
class BlockDecoderPCM : public Provider<PCMData>, public Consumer<Data>, liba::Nocopy {
 public:
  PCMData get_data(int32_t frames) override {
    liba::ScopedLock lock(this->mutex());
    while (held_.samples.length() == 0) {
      const Data coded = pull<Data>(*this, units_for(frames));
      if (coded.empty()) break;
      held_ = decode_block(coded);
      // A decoder answer without a usable format cannot be handed out.
      if (held_.frame_size() <= 0) held_ = PCMData{};
    }
    if (held_.samples.length() == 0) return PCMData{};
    const uint32_t wanted = static_cast<uint32_t>(std::max(held_.frame_size(), 0)) *
                            static_cast<uint32_t>(std::max(frames, 0));
    const uint32_t bytes = std::min(wanted, held_.samples.length());
    PCMData answer = held_;
    answer.samples = SharedBuffer::slice(held_.samples, 0, bytes);
    held_.samples = SharedBuffer::slice(held_.samples, bytes, held_.samples.length() - bytes);
    return answer;
  }

  void on_data(const Data& block) override {
    liba::ScopedLock lock(this->mutex());
    push<PCMData>(*this, decode_block(block));
  }

  // Decoded frames not yet handed out: the reader's position is that much
  // ahead of what the decoder delivered.
  int64_t held_frames() {
    liba::ScopedLock lock(this->mutex());
    return held_.frames();
  }

  // After a seek: what was decoded at the old place and not yet handed out
  // is dropped, or it would play at the new one.
  void reset() {
    liba::ScopedLock lock(this->mutex());
    held_ = PCMData{};
    restart();
  }

 protected:
  // A decoder that carries state from block to block starts afresh here
  // (called under the lock).
  virtual void restart() {}
  virtual PCMData decode_block(const Data& block) = 0;
  // How many coded units to ask for to get `frames` frames.
  virtual int32_t units_for(int32_t frames) = 0;

 private:
  PCMData held_;
};

}  // namespace audio
