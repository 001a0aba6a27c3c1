// A process that records a note as a recording chain does, for the tests that
// kill it at a random moment: 200 ms blocks of a tone go into the note's
// writer (through the ADPCM encoder for ADPCM notes; GSM notes get ready-made
// blocks), and after each block the number of sample frames recorded so far
// is written to standard output as a line of its own. It records until it is
// killed, or for a minute of audio.
//
//   wav_recording pcm|adpcm|gsm <path> new|append <pause between blocks in ms>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/text/utf.h"
#include "recorder/audio/adpcm_encoder.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace {

using audio::ADPCMData;
using audio::GSMData;
using audio::PCMData;

constexpr int32_t pcm_rate = 22050;
constexpr int32_t coded_rate = 8000;
constexpr int64_t max_seconds = 60;

void report(int64_t frames) {
  const std::string line = std::to_string(frames) + "\n";
  if (::write(1, line.data(), line.size()) < 0) ::_exit(3);
}

// The recorder's 200 ms block of a tone, starting at the frame.
PCMData tone_block(int32_t rate, int64_t first_frame) {
  return audio::wav_test::tone(rate / 5, 1, rate, static_cast<int32_t>(first_frame));
}

// Pushes one block after another until killed; `push` sends the block that
// starts at the frame and answers the frames it holds.
template <typename Push>
int record(int pause_ms, int32_t rate, Push push) {
  int64_t frames = 0;
  while (frames < max_seconds * rate) {
    frames += push(frames);
    report(frames);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string kind = argv[1];
  const std::u16string path = platform::from_utf8(argv[2]);
  const bool append = std::string(argv[3]) == "append";
  const int pause_ms = std::atoi(argv[4]);

  if (kind == "pcm") {
    audio::wav_test::BlockSource<PCMData> source;
    audio::FileWriterWAVPCM writer(path, append);
    audio::link<PCMData>(source, &writer);
    return record(pause_ms, pcm_rate, [&](int64_t at) {
      const PCMData block = tone_block(pcm_rate, at);
      source.send(block);
      return block.frames();
    });
  }
  if (kind == "adpcm") {
    audio::wav_test::BlockSource<PCMData> source;
    audio::FileWriterWAVADPCM writer(path, append);
    audio::EncoderADPCM encoder(writer.layout());
    audio::link<PCMData>(source, &encoder);
    audio::link<ADPCMData>(encoder, &writer);
    return record(pause_ms, coded_rate, [&](int64_t at) {
      const PCMData block = tone_block(coded_rate, at);
      source.send(block);
      return block.frames();
    });
  }
  if (kind == "gsm") {
    audio::wav_test::BlockSource<GSMData> source;
    audio::FileWriterWAVGSM writer(path, append);
    audio::link<GSMData>(source, &writer);
    return record(pause_ms, coded_rate, [&](int64_t at) {
      GSMData block;
      block.bytes = liba::SharedBuffer(5 * 65);
      uint8_t* bytes = block.bytes.writable();
      for (uint32_t i = 0; i < 5 * 65; ++i) bytes[i] = static_cast<uint8_t>(at + i * 7);
      source.send(block);
      return int64_t{5 * 320};
    });
  }
  return 2;
}
