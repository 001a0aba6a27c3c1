#pragma once

#include <cstdint>
#include <vector>

#include "base/streams.h"
#include "recorder/audio/mp3_frame_header.h"

namespace audio {

// Where new frames go when an MP3 note is extended. A note that ends inside
// a frame (a recording killed while it wrote) is continued after its last
// whole frame: the broken one would spoil the join and the frame after it.
// An ID3 version 1 tag at the end is taken off, to be put back after the new
// frames.
struct MP3AppendPoint {
  uint32_t audio_end = 0;    // just after the last whole frame
  std::vector<uint8_t> tag;  // the tag's 128 bytes, or none
};

// Walks the frames of `stream` (the note's first frame, as its reader found
// it) from the start of the file up to the tag, skipping garbage between
// frames as the reader does. Whatever follows the last whole frame, other
// than the tag, is not kept; a file without a whole frame keeps what comes
// before its first frame (everything when it has none).
MP3AppendPoint find_mp3_append_point(liba::StreamReader& file, const MP3FrameHeader& stream);

}  // namespace audio
