// Extending an MP3 note walks whatever file was copied to the device up to
// its last whole frame: any bytes must be walked without harm and in bounded
// time, the append point must lie within the file, and only a tag that
// really ends the file is taken off.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/memory_stream.h"
#include "recorder/audio/id3v1_tag.h"
#include "recorder/audio/mp3_append_point.h"
#include "recorder/audio/mp3_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t length = static_cast<uint32_t>(size);
  audio::FileReaderMP3 reader(std::make_unique<liba::MemoryReader>(data, length));
  if (!reader.is_valid()) return 0;
  liba::MemoryReader file(data, length);
  const audio::MP3AppendPoint point = audio::find_mp3_append_point(file, reader.first_frame());
  if (uint64_t{point.audio_end} + point.tag.size() > size) std::abort();
  if (!point.tag.empty() &&
      (point.tag.size() != audio::id3v1_tag_size || std::memcmp(point.tag.data(), data + size - 128, 128) != 0 ||
       std::memcmp(data + size - 128, "TAG", 3) != 0))
    std::abort();
  return 0;
}
