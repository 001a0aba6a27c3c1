/*
 * Maps a Format setting to its recording parameters through a constant table.
 */
#include "recorder/audio/record_quality.h"

namespace audio {

namespace {

// The lookup indexes by position, so each row's first field must equal its place. PCM bit rates
// are sample rate times 16 bits, mono: 22050 * 16 = 352800.
constexpr RecordQuality qualities[] = {
    {0, u"Format_MP3_low", u"mp3", u"mp3", 22050, 32000},
    {1, u"Format_MP3_middle", u"mp3", u"mp3", 44100, 64000},
    {2, u"Format_MP3_high", u"mp3", u"mp3", 44100, 96000},
    {3, u"Format_WAV_low", u"wav", u"PCM", 8000, 128000},
    {4, u"Format_WAV_middle", u"wav", u"PCM", 22050, 352800},
    {5, u"Format_WAV_high", u"wav", u"PCM", 44100, 705600},
};

}  // namespace

const RecordQuality* record_quality(int32_t format) {
  if (format < 0 || format >= static_cast<int32_t>(sizeof qualities / sizeof qualities[0])) return nullptr;
  return &qualities[format];
}

}  // namespace audio
