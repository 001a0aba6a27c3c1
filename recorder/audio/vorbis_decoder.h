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

// Plays Ogg Vorbis files through Tremor, the integer Vorbis decoder: reader
// and decoder in one, linked straight to the player. Units are samples
// (frames). An Ogg file that holds no Vorbis stream is refused. A damaged
// stretch (a hole) is skipped, as other players skip it. A chained file
// plays in its first link's rate and channels, so it ends where a link in
// another format begins, and its length counts only what comes before.
class DecoderVorbis : public Provider<PCMData>, public FileReader, liba::Nocopy {
 public:
  explicit DecoderVorbis(const std::u16string& path);
  explicit DecoderVorbis(std::unique_ptr<liba::StreamReader> stream);
  ~DecoderVorbis() override;

  // At most 8192 frames of 16-bit PCM; the empty block at the end, where
  // the format changes, or on a decoding error.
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

  std::unique_ptr<liba::StreamReader> file_;
  // The library's file state; holds the stream information only once the
  // file was accepted.
  std::unique_ptr<Library> library_;
  // Read under the lock.
  long read_past_holes(uint8_t* into, int length, int* link);
  bool plays_as_first_link(int link);

  int32_t bit_rate_ = 0;
  // The samples of the leading links in the first link's format.
  int64_t length_ = 0;
  liba::Mutex mutex_;
};

}  // namespace audio
