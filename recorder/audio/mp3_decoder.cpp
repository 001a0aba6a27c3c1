#include "recorder/audio/mp3_decoder.h"

#include <mad.h>

#include <algorithm>
#include <vector>

#include "recorder/audio/mp3_frame_header.h"

namespace audio {

namespace {

bool decodable_rate(int32_t rate) {
  switch (rate) {
    case 8000: case 11025: case 16000: case 22050: case 24000: case 32000: case 44100: case 48000:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Stream, frame and synthesis state are made and freed together.
struct DecoderMP3::Library {
  mad_stream stream;
  mad_frame frame;
  mad_synth synth;

  Library() {
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
  }
  ~Library() {
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

void pcm16_from_mad(const int32_t* samples, int32_t count, int16_t* out, int32_t stride) {
  constexpr int64_t one = int64_t{1} << 28;
  constexpr int64_t dropped = (int64_t{1} << 13) - 1;
  int64_t error = 0;
  for (int32_t k = 0; k < count; ++k) {
    const int64_t clipped = std::clamp<int64_t>(samples[k] + error, -one, one - 1);
    const int64_t value = clipped & ~dropped;
    // The error is taken after clipping: what the clip cut off is not owed
    // to the next sample, or a loud passage would push it ever further out.
    error = clipped - value;
    out[static_cast<size_t>(k) * stride] = static_cast<int16_t>(value >> 13);
  }
}

DecoderMP3::DecoderMP3() : library_(std::make_unique<Library>()) {}

DecoderMP3::~DecoderMP3() {
  liba::ScopedLock lock(mutex());
  library_.reset();
}

void DecoderMP3::restart() { library_ = std::make_unique<Library>(); }

PCMData DecoderMP3::decode_block(const MP3Data& frame) {
  MP3FrameHeader header;
  if (frame.bytes.length() < 4 || frame.byte_count < 4 || !parse_mp3_frame_header(frame.bytes.data(), &header))
    return PCMData{};
  if (!decodable_rate(header.sample_rate)) return PCMData{};

  // The library reads a little past the frame: the next frame's header
  // tells it how much of this one's data to keep for the next. The reader
  // hands that on with the frame; at the end of the file zeros stand in.
  const uint8_t* bytes = frame.bytes.data();
  uint32_t size = frame.bytes.length();
  std::vector<uint8_t> padded;
  const uint32_t needed = static_cast<uint32_t>(frame.byte_count) + MAD_BUFFER_GUARD;
  if (size < needed) {
    padded.assign(bytes, bytes + size);
    padded.resize(needed, 0);
    bytes = padded.data();
    size = needed;
  }
  Library& mad = *library_;
  mad_stream_buffer(&mad.stream, bytes, size);
  if (mad_frame_decode(&mad.frame, &mad.stream) != 0) return PCMData{};
  mad_synth_frame(&mad.synth, &mad.frame);

  const mad_pcm& pcm = mad.synth.pcm;
  const int32_t channels = header.channels;
  const uint32_t room = static_cast<uint32_t>(header.samples_per_frame * channels);
  if (pcm.channels != channels || static_cast<uint32_t>(pcm.length) * channels > room) return PCMData{};

  std::vector<int16_t> samples(static_cast<size_t>(pcm.length) * channels);
  for (int32_t c = 0; c < channels; ++c) pcm16_from_mad(pcm.samples[c], pcm.length, samples.data() + c, channels);
  PCMData block;
  block.samples = pcm16_bytes(samples.data(), samples.size());
  block.channels = channels;
  block.bits_per_sample = 16;
  block.sample_rate = header.sample_rate;
  return block;
}

}  // namespace audio
