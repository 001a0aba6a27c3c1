#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/streams.h"

namespace audio {

// The 128-byte tag ("TAG" and 125 bytes) that MP3 files from other programs
// often carry at their end.
struct ID3v1Tag {
  std::u16string title;
  std::u16string artist;
  std::u16string album;
  std::u16string year;
  std::u16string comment;
  int32_t track = 0;  // 0: none
  int32_t genre = 0;
};

constexpr uint32_t id3v1_tag_size = 128;

// Looks for the tag at its standard place, the last 128 bytes, and else in
// the last 1000 bytes of the stream (the last "TAG" in them, which must be
// followed by 125 bytes); false when there is none. Texts lose trailing
// blanks and NUL bytes and end at their first NUL.
bool read_id3v1_tag(liba::StreamReader& stream, ID3v1Tag* tag);

// The tag's bytes when the stream's last 128 bytes are one; empty
// otherwise.
std::vector<uint8_t> id3v1_tag_at_end(liba::StreamReader& stream);

}  // namespace audio
