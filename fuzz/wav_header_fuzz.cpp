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
#include "fuzz/reader_drive.h"
#include "platform/text/utf.h"
#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"

namespace {

template <typename Reader, typename Data>
bool drive(const uint8_t* data, size_t size) {
  Reader reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  reader.format();
  const bool valid = reader.is_valid();
  fuzz::drive<Reader, Data>(reader);
  return valid;
}

template <typename Writer, typename Data>
void extend(const std::string& path, const Data& block) {
  Writer writer(platform::from_utf8(path), true);
  writer.is_ok();
  writer.length_units();
  fuzz::Sink<Data> sink;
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
