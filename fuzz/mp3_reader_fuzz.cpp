// MP3 notes may be any file copied to the device: any bytes must be searched
// for frames without harm and in bounded time, every frame handed on must be
// a whole header of the file's own stream within the bytes handed, and the
// coded bytes must decode (GSM blocks from GSM WAV notes ride along: any
// bytes are a block to the GSM decoder).
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/memory_stream.h"
#include "recorder/audio/gsm_decoder.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"

namespace {

class GsmBytes : public audio::Provider<audio::GSMData> {
 public:
  GsmBytes(const uint8_t* data, size_t size) { block_.bytes = liba::SharedBuffer(static_cast<uint32_t>(size), data); }
  audio::GSMData get_data(int32_t) override {
    audio::GSMData out = block_;
    block_ = audio::GSMData{};
    return out;
  }

 private:
  audio::GSMData block_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  audio::FileReaderMP3 reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  if (reader.is_valid() && size > 0) {
    const audio::MP3FrameHeader first = reader.first_frame();
    int64_t position = reader.position_units();
    for (audio::MP3Data frame = reader.get_data(1); !frame.empty(); frame = reader.get_data(1)) {
      audio::MP3FrameHeader header;
      if (frame.byte_count <= 0 || static_cast<uint32_t>(frame.byte_count) > frame.bytes.length()) std::abort();
      if (!audio::parse_mp3_frame_header(frame.bytes.data(), &header) || !header.same_stream(first)) std::abort();
      const int64_t now = reader.position_units();
      if (now <= position) std::abort();
      position = now;
    }
    if (!reader.at_end()) std::abort();
    reader.seek_units(static_cast<int64_t>(size / 2));
    reader.get_data(1);
  }

  GsmBytes gsm(data, size);
  audio::DecoderGSM decoder;
  audio::link<audio::GSMData>(gsm, &decoder);
  const audio::PCMData pcm = decoder.get_data(100000);
  if (pcm.samples.length() != size / 65 * 640) std::abort();
  audio::link<audio::GSMData>(gsm, nullptr);
  return 0;
}
