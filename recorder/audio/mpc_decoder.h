#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/locks.h"
#include "base/nocopy.h"
#include "base/streams.h"
#include "recorder/audio/file_reader.h"
#include "recorder/audio/pipeline.h"

namespace audio {

// Plays Musepack files (stream versions 7 and 8) through libmpcdec's
// demuxer: reader and decoder in one, linked straight to the player. Units
// are samples (frames). A decoded frame is handed out in as many pieces as
// the puller asks for.
class DecoderMPC : public Provider<PCMData>, public FileReader, liba::Nocopy {
 public:
  explicit DecoderMPC(const std::u16string& path);
  explicit DecoderMPC(std::unique_ptr<liba::StreamReader> stream);
  ~DecoderMPC() override;

  PCMData get_data(int32_t frames) override;

  bool is_valid() override;
  bool at_end() override;
  int32_t channels() override;
  int32_t bits_per_sample() override;
  int32_t sample_rate() override;
  int32_t bit_rate() override;
  int64_t units_at(double seconds) override;
  double seconds_at(int64_t units) override;
  int64_t length_units() override;
  int64_t position_units() override;
  void seek_units(int64_t units) override;
  void copy_seconds(double seconds) override;
  void copy_units(int64_t units) override;

 private:
  struct Library;

  // Decodes the next frame into the pending PCM; false at the end of the
  // stream or on a decoding error.
  bool decode_frame();

  std::unique_ptr<liba::StreamReader> file_;
  std::unique_ptr<Library> library_;
  int64_t length_ = 0;
  int64_t position_ = 0;
  liba::Mutex mutex_;
  // Decoded but not yet handed out.
  PCMData pending_;
};

// The decoder's floating-point sample as 16 bits: full scale is 1.0, so the
// sample is scaled by 32768 and rounded down, as the fixed-point decoder's
// shift did; what lies outside is clipped.
int16_t pcm16_from_mpc(float sample);

}  // namespace audio
