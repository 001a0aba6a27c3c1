#pragma once

#include <cstdint>

namespace audio {

// What the 4-byte header of an MPEG audio frame says.
struct MP3FrameHeader {
  int32_t version = 0;  // 1: MPEG-1, 2: MPEG-2, 3: MPEG-2.5
  int32_t layer = 0;    // 1 to 3
  int32_t channels = 0;
  int32_t sample_rate = 0;       // Hz
  int32_t bit_rate = 0;          // kbit/s
  int32_t frame_length = 0;      // bytes, header included
  int32_t samples_per_frame = 0;  // per channel

  // Whether frames of both headers belong to one stream; the bit rate may
  // change from frame to frame.
  bool same_stream(const MP3FrameHeader& other) const {
    return version == other.version && layer == other.layer && channels == other.channels &&
           sample_rate == other.sample_rate && samples_per_frame == other.samples_per_frame;
  }
};

// Parses the header at `bytes` (at least 4 bytes). False for anything that is
// not the header of a frame of known length: no sync, a reserved layer, free
// format, a bad bit-rate or sample-rate index.
bool parse_mp3_frame_header(const uint8_t* bytes, MP3FrameHeader* header);

}  // namespace audio
