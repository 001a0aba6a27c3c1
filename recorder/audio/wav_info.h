#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/streams.h"

namespace audio {

// The header of a RIFF WAVE file as the readers found it or the writers will
// write it. A new description has every field 0.
class WAVInfo {
 public:
  virtual ~WAVInfo() = default;

  // Reads the variant's fields that follow the common ones inside the "fmt "
  // chunk; false when the file is not of the variant's kind.
  virtual bool read_extra(liba::StreamReader& in);
  // Writes the variant's fields after the common ones, and any chunk that
  // belongs between "fmt " and "data".
  virtual bool write_extra(liba::StreamWriter& out);

  // Whether the variant keeps a sample count in a "fact" chunk before "data"
  // (optional when reading: without one the data's whole blocks count).
  virtual bool has_fact() const { return false; }
  // Where the fact sample count goes; variants without one ignore it.
  virtual void set_fact_samples(int32_t) {}
  // The checks that can only be made once the whole format is known.
  virtual bool is_supported() const { return true; }

  int32_t channels = 0;
  int32_t bits_per_sample = 0;
  int32_t sample_rate = 0;
  uint16_t format_tag = 0;
  int32_t avg_bytes_per_sec = 0;
  uint16_t block_align = 0;
  int32_t riff_size = 0;
  int32_t fmt_size = 0;
  int32_t data_size = 0;
  int32_t data_offset = 0;
};

// Plain PCM (tag 1), or PCM in the extensible layout (tag 0xFFFE).
class WAVInfoPCM : public WAVInfo {
 public:
  bool read_extra(liba::StreamReader& in) override;
  bool write_extra(liba::StreamWriter& out) override;
  bool is_supported() const override;
};

class WAVInfoADPCM : public WAVInfo {
 public:
  using Coefficients = std::pair<int32_t, int32_t>;

  bool read_extra(liba::StreamReader& in) override;
  bool write_extra(liba::StreamWriter& out) override;
  bool has_fact() const override { return true; }
  void set_fact_samples(int32_t count) override { fact_samples = count; }
  bool is_supported() const override;

  // The seven predictor pairs every Microsoft ADPCM file carries.
  static const std::vector<Coefficients>& standard_coefficients();

  uint16_t samples_per_block = 1;
  std::vector<Coefficients> coefficients;
  int32_t coefficient_count = 0;
  int32_t fact_samples = 0;
};

class WAVInfoGSM : public WAVInfo {
 public:
  bool read_extra(liba::StreamReader& in) override;
  bool write_extra(liba::StreamWriter& out) override;
  bool has_fact() const override { return true; }
  void set_fact_samples(int32_t count) override { fact_samples = count; }
  bool is_supported() const override;

  uint16_t samples_per_block = 1;
  int32_t fact_samples = 0;
};

// Where the parse found the fields that change as a file grows, so that a
// writer extending a file of any layout can update them in place.
struct WAVLayout {
  uint32_t fact_samples_offset = 0;  // 0: no fact chunk
};

// Reads a WAVE header from the start of the stream into `info`, leaving the
// stream at the first data byte. Chunks before "fmt " and between it and
// "data" are passed over; the header must describe a playable stream. Never
// reads outside the stream and always ends, whatever the sizes in the header
// say.
bool parse_wav_header(liba::StreamReader& in, WAVInfo& info, WAVLayout* layout = nullptr);

// From the current position, looks for the chunk with the given identifier,
// skipping the others by their size fields (and the pad byte after an odd
// size); on success the stream stands after the chunk's 8-byte header and
// `size` holds its size field. A skip that would pass the end of the stream
// ends the search with failure, so each step moves forward and the search
// always ends.
bool find_chunk(liba::StreamReader& in, const char (&id)[5], int32_t* size);

// Writes the whole header from the start of the stream: RIFF, "fmt " with the
// variant's extra fields and chunks, and the "data" chunk header. Every field
// must be written in full.
bool write_wav_header(liba::StreamWriter& out, WAVInfo& info);

// Little-endian field access; false unless the whole width was transferred.
namespace wav {
bool read_u16(liba::StreamReader& in, uint16_t* value);
bool read_i32(liba::StreamReader& in, int32_t* value);
bool write_u16(liba::StreamWriter& out, uint16_t value);
bool write_i32(liba::StreamWriter& out, int32_t value);
bool write_id(liba::StreamWriter& out, const char (&id)[5]);
}  // namespace wav

}  // namespace audio
