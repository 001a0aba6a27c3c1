#pragma once

#include <cstdint>
#include <vector>

#include "base/nocopy.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

struct lame_global_struct;

namespace audio {

// Encodes pushed PCM (8- or 16-bit, mono or stereo) into constant-bit-rate
// MPEG audio frames and pushes them on as they come. The codec is set up by
// the first usable block and set up anew when the format changes. Push mode
// only.
class EncoderMP3 : public Consumer<PCMData>, public Provider<MP3Data>, public Encoder, liba::Nocopy {
 public:
  explicit EncoderMP3(int32_t bit_rate);
  ~EncoderMP3() override;

  void on_data(const PCMData& block) override;
  // Not pulled: always the empty block.
  MP3Data get_data(int32_t count) override;

  int32_t bit_rate() override { return bit_rate_; }

  // Encodes the samples still pending and the codec's own delay, and pushes
  // the last frames on, so the stream holds everything it was given. The
  // chain calls it before the file is finished; later blocks start a new
  // stream.
  void finish();

  // Bytes of input waiting for a whole frame.
  uint32_t pending_bytes();
  // Samples per channel in a frame of the current codec set-up (0 before).
  int32_t frame_size();

 private:
  bool open_codec();
  void close_codec();
  // Encodes `frames` frames of pending input and pushes what comes out.
  void encode_pending(int32_t frames);
  void push_output(int result);

  int32_t bit_rate_;
  std::vector<uint8_t> pending_;
  uint32_t pending_bytes_ = 0;
  std::vector<int16_t> left_;
  std::vector<int16_t> right_;
  std::vector<uint8_t> output_;
  lame_global_struct* lame_ = nullptr;
  int32_t channels_ = 0;
  int32_t sample_rate_ = 0;
  int32_t bits_ = 0;
  int32_t frame_size_ = 0;
};

}  // namespace audio
