// Arbitrary bytes as a note file: the three WAV readers parse them from
// memory and are then driven through their operations, and the writers
// extend them as a file on disk (ADPCM notes through an encoder in the
// note's own block layout). Nothing may crash, hang or read outside the
// bytes, whatever the header claims.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "base/memory_stream.h"
#include "platform/text/utf.h"
#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"

namespace {

template <typename Data>
class Sink : public audio::Consumer<Data> {
 public:
  void on_data(const Data& block) override { bytes += block_bytes(block); }
  uint64_t bytes = 0;

 private:
  static uint64_t block_bytes(const audio::PCMData& b) { return b.samples.length(); }
  template <typename Coded>
  static uint64_t block_bytes(const Coded& b) {
    return b.bytes.length();
  }
};

template <typename Reader, typename Data>
bool drive(const uint8_t* data, size_t size) {
  Reader reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  Sink<Data> sink;
  audio::link<Data>(reader, &sink);
  const bool valid = reader.is_valid();
  reader.channels();
  reader.bits_per_sample();
  reader.sample_rate();
  reader.bit_rate();
  reader.format();
  const int64_t length = reader.length_units();
  reader.duration();
  reader.units_at(1.5);
  reader.seconds_at(length);
  reader.get_data(1);
  reader.get_data(7);
  reader.seek_units(length / 2 + 1);
  reader.position_seconds();
  reader.get_data(5000);
  reader.at_end();
  reader.seek_seconds(0.01);
  reader.copy_units(3);
  reader.copy_seconds(0.5);
  reader.seek_units(-1);
  reader.seek_units(INT64_MAX / 2);
  reader.get_data(INT32_MAX);
  reader.seek_seconds(1e300);
  reader.units_at(-1e300);
  reader.seconds_at(INT64_MIN);
  reader.seek_units(0);
  reader.copy_units(20000);
  audio::link<Data>(reader, nullptr);
  return valid;
}

template <typename Writer, typename Data>
void extend(const std::string& path, const Data& block) {
  Writer writer(platform::from_utf8(path), true);
  writer.is_ok();
  writer.length_units();
  Sink<Data> sink;
  audio::link<Data>(writer, &sink);
  writer.on_data(block);
  audio::link<Data>(writer, nullptr);
}

// Appending to an ADPCM note as a recording does: PCM in the note's
// channels and rate, coded in its block layout, enough for a block and a
// piece of the next.
void extend_adpcm(const std::string& path) {
  audio::FileWriterWAVADPCM writer(platform::from_utf8(path), true);
  const audio::adpcm::BlockLayout layout = writer.layout();
  const audio::WAVInfoADPCM& header = writer.format();
  audio::EncoderADPCM encoder(layout);
  audio::link<audio::ADPCMData>(encoder, &writer);
  audio::PCMData pcm;
  const uint32_t frames = static_cast<uint32_t>(layout.samples_per_block) + 100;
  pcm.samples = liba::SharedBuffer(frames * 2 * static_cast<uint32_t>(std::max(header.channels, 1)));
  pcm.samples.fill(0x35);
  pcm.channels = header.channels;
  pcm.bits_per_sample = 16;
  pcm.sample_rate = header.sample_rate;
  encoder.on_data(pcm);
  writer.is_ok();
  audio::link<audio::ADPCMData>(encoder, nullptr);
}

const std::string& temp_path() {
  static const std::string path = [] {
    char name[] = "/tmp/wav_header_fuzz-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  return path;
}

void write_temp(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(temp_path().c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool pcm_valid = drive<audio::FileReaderWAVPCM, audio::PCMData>(data, size);
  const bool adpcm_valid = drive<audio::FileReaderWAVADPCM, audio::ADPCMData>(data, size);
  const bool gsm_valid = drive<audio::FileReaderWAVGSM, audio::GSMData>(data, size);

  // Appending: the header parse on a real file, the cut at the end of the
  // data, and the size fields written back. The writers parse as the readers
  // do, so the file is written only for the kinds a reader accepted (and now
  // and then for the others, to keep the refusal path covered).
  const bool refusal_round = size > 0 && data[size - 1] == 0x5A;
  const std::string& path = temp_path();
  audio::PCMData pcm;
  pcm.samples = liba::SharedBuffer(6, "abcdef");
  pcm.channels = 1;
  pcm.bits_per_sample = 16;
  pcm.sample_rate = 8000;
  if (pcm_valid || refusal_round) {
    write_temp(data, size);
    extend<audio::FileWriterWAVPCM>(path, pcm);
  }

  audio::ADPCMData adpcm;
  adpcm.bytes = liba::SharedBuffer(512);
  adpcm.bytes.fill(0);
  adpcm.channels = 1;
  adpcm.bits_per_sample = 4;
  adpcm.sample_rate = 8000;
  adpcm.block_size = 256;
  if (adpcm_valid || refusal_round) {
    write_temp(data, size);
    extend<audio::FileWriterWAVADPCM>(path, adpcm);
  }
  if (adpcm_valid) {
    write_temp(data, size);
    extend_adpcm(path);
  }

  audio::GSMData gsm;
  gsm.bytes = liba::SharedBuffer(65);
  gsm.bytes.fill(0);
  if (gsm_valid || refusal_round) {
    write_temp(data, size);
    extend<audio::FileWriterWAVGSM>(path, gsm);
  }
  ::unlink(path.c_str());
  return 0;
}
