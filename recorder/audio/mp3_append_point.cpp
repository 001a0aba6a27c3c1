#include "recorder/audio/mp3_append_point.h"

#include <algorithm>
#include <optional>

#include "recorder/audio/id3v1_tag.h"

namespace audio {

namespace {

// Reads the file forwards through a window, so that following frames of a
// long note costs one read per 64 KiB rather than one per frame.
class ForwardWindow {
 public:
  ForwardWindow(liba::StreamReader& file, uint32_t end) : file_(file), end_(end), buffer_(65536) {}

  // The 4 bytes at `position` (which must leave room for them before the
  // end), or none when they cannot be read.
  const uint8_t* header_at(uint32_t position) {
    if (position < start_ || uint64_t{position} + 4 > uint64_t{start_} + fill_) {
      const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(buffer_.size(), end_ - position));
      if (!file_.seek(position)) return nullptr;
      start_ = position;
      fill_ = file_.read(buffer_.data(), wanted);
      if (fill_ < 4) return nullptr;
    }
    return &buffer_[position - start_];
  }

 private:
  liba::StreamReader& file_;
  const uint32_t end_;
  std::vector<uint8_t> buffer_;
  uint32_t start_ = 0;
  uint32_t fill_ = 0;
};

}  // namespace

MP3AppendPoint find_mp3_append_point(liba::StreamReader& file, const MP3FrameHeader& stream) {
  MP3AppendPoint point;
  point.tag = id3v1_tag_at_end(file);
  const uint32_t end = file.size() - static_cast<uint32_t>(point.tag.size());

  ForwardWindow window(file, end);
  std::optional<uint32_t> first_start, last_end;
  for (uint32_t position = 0; uint64_t{position} + 4 <= end;) {
    const uint8_t* bytes = window.header_at(position);
    if (!bytes) break;
    MP3FrameHeader header;
    if (!parse_mp3_frame_header(bytes, &header) || !header.same_stream(stream)) {
      ++position;
      continue;
    }
    if (!first_start) first_start = position;
    const uint64_t frame_end = uint64_t{position} + static_cast<uint32_t>(header.frame_length);
    if (frame_end > end) break;  // cut short
    position = static_cast<uint32_t>(frame_end);
    last_end = position;
  }
  point.audio_end = last_end ? *last_end : first_start ? *first_start : end;
  return point;
}

}  // namespace audio
