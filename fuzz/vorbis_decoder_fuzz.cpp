// Arbitrary bytes as an Ogg Vorbis file, read by Tremor from memory and
// driven through every reader operation.

#include <cstdint>
#include <memory>

#include "base/memory_stream.h"
#include "fuzz/reader_drive.h"
#include "recorder/audio/vorbis_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  audio::DecoderVorbis reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  fuzz::drive<audio::DecoderVorbis, audio::PCMData>(reader);
  return 0;
}
