// Arbitrary bytes as a Musepack file, read by libmpcdec's demuxer from
// memory and driven through every reader operation.

#include <cstdint>
#include <memory>

#include "base/memory_stream.h"
#include "fuzz/reader_drive.h"
#include "recorder/audio/mpc_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  audio::DecoderMPC reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  fuzz::drive<audio::DecoderMPC, audio::PCMData>(reader);
  return 0;
}
