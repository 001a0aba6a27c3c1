// Arbitrary bytes as an MP3 file: the frames the reader finds in them are
// decoded by libmad, through seeks and fresh starts of the decoder, and the
// reader is driven through every operation. Whatever it decodes must have
// the first frame's format. The ID3 version 1 tag is looked for as well.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/memory_stream.h"
#include "fuzz/reader_drive.h"
#include "recorder/audio/id3v1_tag.h"
#include "recorder/audio/mp3_decoder.h"
#include "recorder/audio/mp3_reader.h"

namespace {

void decode_all(audio::DecoderMP3& decoder, const audio::MP3FrameHeader& first) {
  for (int blocks = 0; blocks < fuzz::most_blocks; ++blocks) {
    const audio::PCMData pcm = decoder.get_data(100000);
    if (pcm.empty()) return;
    if (pcm.channels != first.channels || pcm.sample_rate != first.sample_rate || pcm.bits_per_sample != 16 ||
        pcm.frames() > first.samples_per_frame)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  audio::FileReaderMP3 reader(std::make_unique<liba::MemoryReader>(data, static_cast<uint32_t>(size)));
  {
    audio::DecoderMP3 decoder;
    audio::link<audio::MP3Data>(reader, &decoder);
    const audio::MP3FrameHeader first = reader.first_frame();
    decode_all(decoder, first);
    reader.seek_units(static_cast<int64_t>(size / 3));
    decoder.reset();
    decode_all(decoder, first);
    reader.seek_units(0);
    decode_all(decoder, first);
    audio::link<audio::MP3Data>(reader, nullptr);
  }
  reader.seek_units(0);
  fuzz::drive<audio::FileReaderMP3, audio::MP3Data>(reader);

  liba::MemoryReader bytes(data, static_cast<uint32_t>(size));
  audio::ID3v1Tag tag;
  if (audio::read_id3v1_tag(bytes, &tag) && tag.title.size() > 30) std::abort();
  return 0;
}
