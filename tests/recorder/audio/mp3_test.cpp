/*
 * Checks MP3 handling from single frame headers up to whole recorded notes. Tones are pushed
 * through the encoder into a collector, and the collected bytes are walked by frame lengths, so a
 * lost, cut or stray byte shows up as a broken walk or a wrong total. The same encoded bytes, held
 * in memory, feed the reader tests, while the writer tests use hand-made frames and real files.
 * The chain test records to a file and has sox decode it. Writers and chains sit in inner scopes
 * because their files are examined only after they are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "recorder/audio/mp3_encoder.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/mp3_writer.h"
#include "recorder/audio/record_chains.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::write_file;

// A refused header is reported here without stopping the test, and the result is still returned
// for the caller's own checks.
MP3FrameHeader header_of(std::vector<uint8_t> bytes) {
  MP3FrameHeader h;
  EXPECT_TRUE(parse_mp3_frame_header(bytes.data(), &h));
  return h;
}

bool parses(std::vector<uint8_t> bytes) {
  MP3FrameHeader h;
  return parse_mp3_frame_header(bytes.data(), &h);
}

TEST(Mp3FrameHeader, ReadsTheFieldsAndRefusesWhatHasNoLength) {
  // The length is 144000 * 128 / 44100 = 417.96, cut down to 417 because this header has no
  // padding bit.
  const MP3FrameHeader h = header_of({0xFF, 0xFB, 0x90, 0x64});
  EXPECT_EQ(h.version, 1);
  EXPECT_EQ(h.layer, 3);
  EXPECT_EQ(h.sample_rate, 44100);
  EXPECT_EQ(h.bit_rate, 128);
  EXPECT_EQ(h.channels, 2);
  EXPECT_EQ(h.frame_length, 417);
  EXPECT_EQ(h.samples_per_frame, 1152);
  // Padding adds a byte, or a four-byte slot in layer 1.
  EXPECT_EQ(header_of({0xFF, 0xFB, 0x92, 0x64}).frame_length, 418);
  // Layer 1 lengths are cut to whole slots before the multiplication by four: 12000 * 128 / 44100
  // gives 34 slots, so 136 bytes, and 140 with the padding slot.
  EXPECT_EQ(header_of({0xFF, 0xFF, 0x40, 0xC0}).frame_length, 12000 * 128 / 44100 * 4);
  EXPECT_EQ(header_of({0xFF, 0xFF, 0x42, 0xC0}).frame_length, (12000 * 128 / 44100 + 1) * 4);
  EXPECT_EQ(header_of({0xFF, 0xFF, 0x40, 0xC0}).samples_per_frame, 384);
  EXPECT_EQ(header_of({0xFF, 0xFF, 0x40, 0xC0}).channels, 1);
  // MPEG-2 layer 3 at 22050 Hz: half the samples per frame.
  const MP3FrameHeader low = header_of({0xFF, 0xF3, 0x40, 0xC0});
  EXPECT_EQ(low.version, 2);
  EXPECT_EQ(low.sample_rate, 22050);
  EXPECT_EQ(low.bit_rate, 32);
  EXPECT_EQ(low.samples_per_frame, 576);
  // Half the samples per frame also halves the factor from 144000 to 72000: 72000 * 32 / 22050
  // gives 104 bytes.
  EXPECT_EQ(low.frame_length, 72000 * 32 / 22050);
  // MPEG-2.5 at 8000 Hz.
  EXPECT_EQ(header_of({0xFF, 0xE3, 0x18, 0xC0}).sample_rate, 8000);

  EXPECT_FALSE(parses({0xFF, 0xFB, 0x00, 0x64}));  // free format
  EXPECT_FALSE(parses({0xFF, 0xFB, 0xF0, 0x64}));  // bit-rate index 15
  EXPECT_FALSE(parses({0xFF, 0xFB, 0x9C, 0x64}));  // sample-rate index 3
  EXPECT_FALSE(parses({0xFF, 0xF9, 0x90, 0x64}));  // layer bits 0
  // The second byte 0xDB has a zero among the three top bits, which belong to the sync pattern;
  // 0xFB has them all set.
  EXPECT_FALSE(parses({0xFF, 0xDB, 0x90, 0x64}));  // sync broken
}

// An encoder pushing into a collector of its frames.
struct Encoding {
  explicit Encoding(int32_t bit_rate) : encoder(bit_rate) {
    link<PCMData>(source, &encoder);
    link<MP3Data>(encoder, &frames);
  }
  // Both links are taken down while the source, encoder and collector still exist, the downstream
  // one first.
  ~Encoding() {
    link<MP3Data>(encoder, nullptr);
    link<PCMData>(source, nullptr);
  }
  std::string bytes() const {
    std::string all;
    // Only byte_count bytes of each block belong to the stream; its buffer may be longer.
    for (const MP3Data& b : frames.blocks) all.append(reinterpret_cast<const char*>(b.bytes.data()), b.byte_count);
    return all;
  }
  // The headers of the frames of the stream, walked by their lengths.
  std::vector<MP3FrameHeader> headers() const {
    const std::string all = bytes();
    std::vector<MP3FrameHeader> out;
    MP3FrameHeader h;
    // The walk needs four bytes for a header and stops at the first place that does not parse. It
    // does not check that the last frame's body is complete; comparing total_length() with the
    // size of bytes() does that.
    for (size_t at = 0; at + 4 <= all.size() && parse_mp3_frame_header(reinterpret_cast<const uint8_t*>(&all[at]), &h);
         at += h.frame_length)
      out.push_back(h);
    return out;
  }

  BlockSource<PCMData> source;
  EncoderMP3 encoder;
  Collector<MP3Data> frames;
};

// Equal to the byte count of the stream only when whole frames lie back to back: bytes that stop
// the walk make the sum too small, a last frame cut short makes it too large.
size_t total_length(const std::vector<MP3FrameHeader>& headers) {
  size_t total = 0;
  for (const MP3FrameHeader& h : headers) total += static_cast<size_t>(h.frame_length);
  return total;
}

TEST(Mp3Encoder, CutsThePcmIntoFramesOfTheCodec) {
  Encoding e(32000);
  e.source.send(tone(4410, 1, 22050));  // 8820 bytes: 7 frames of 1152 bytes and 756 pending
  // Counted in samples per channel: 576 mono samples of 16 bits are the 1152 bytes that one frame
  // takes from the input.
  EXPECT_EQ(e.encoder.frame_size(), 576);
  EXPECT_EQ(e.encoder.pending_bytes(), 756u);
  // The 756 pending bytes are less than a frame, so they reach the collector only through
  // finish().
  e.encoder.finish();
  EXPECT_EQ(e.encoder.pending_bytes(), 0u);
  const std::vector<MP3FrameHeader> headers = e.headers();
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(e.bytes().size(), total_length(headers));
  for (const MP3FrameHeader& h : headers) {
    EXPECT_EQ(h.sample_rate, 22050);
    EXPECT_EQ(h.bit_rate, 32);
    EXPECT_EQ(h.channels, 1);
  }
  // No information frame: the stream starts with the first coded frame.
  EXPECT_EQ(e.bytes().find("Xing"), std::string::npos);
  EXPECT_EQ(e.bytes().find("Info"), std::string::npos);

  // Two blocks of 50 samples each stay far below the 1152 samples of an MPEG-1 frame, so they must
  // add up in the pending bytes across calls.
  Encoding small(64000);
  small.source.send(raw_pcm(std::string(100, '\0'), 1, 16, 44100));
  small.source.send(raw_pcm(std::string(100, '\0'), 1, 16, 44100));
  EXPECT_EQ(small.encoder.pending_bytes(), 200u);
  EXPECT_EQ(small.encoder.frame_size(), 1152);
}

TEST(Mp3Encoder, AFormatChangeEndsOneStreamWholeAndStartsAnother) {
  Encoding e(64000);
  e.source.send(tone(44100, 1, 44100));
  // There is no finish() between the two tones, so the change of channels alone has to flush what
  // is pending of the mono stream.
  e.source.send(tone(44100, 2, 44100));
  e.encoder.finish();
  const std::vector<MP3FrameHeader> headers = e.headers();
  // The walk by frame lengths crosses from the mono stream into the stereo
  // one: no frame of the first was cut or lost.
  ASSERT_FALSE(headers.empty());
  EXPECT_EQ(headers.front().channels, 1);
  EXPECT_EQ(headers.back().channels, 2);
  size_t mono = 0;
  while (mono < headers.size() && headers[mono].channels == 1) ++mono;
  // 44100 samples fill 38 frames and leave 324 samples over, so at least 39 mono frames must come
  // out; dropping the remainder at the change would fail here.
  EXPECT_GE(mono * 1152, 44100u);
  EXPECT_GE((headers.size() - mono) * 1152, 44100u);
  EXPECT_EQ(e.bytes().size(), total_length(headers));

  // Blocks the codec cannot take are dropped.
  Encoding refused(64000);
  refused.source.send(raw_pcm(std::string(3000, '\0'), 3, 16, 44100));
  refused.source.send(raw_pcm(std::string(3000, '\0'), 1, 24, 44100));
  refused.encoder.finish();
  EXPECT_TRUE(refused.frames.blocks.empty());
}

TEST(Mp3Writer, NewFilesAppendAndEmptyNotes) {
  const std::string folder = make_temp_folder("mp3-writer");
  {
    FileWriterMP3 writer(u16(folder + "/empty.mp3"));
    EXPECT_TRUE(writer.is_ok());
  }
  EXPECT_FALSE(std::ifstream(folder + "/empty.mp3").good()) << "an empty new note is deleted";

  // 24 frames of MPEG-1 layer 3, 44100 Hz, 128 kbit/s.
  std::string frames;
  // Each frame is a 4-byte header and 413 filler bytes, 417 in all. The filler runs from 0 to 23,
  // so it differs from frame to frame and cannot look like a sync byte.
  for (int i = 0; i < 24; ++i) frames += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, static_cast<char>(i));
  write_file(folder + "/old.mp3", frames);
  {
    FileWriterMP3 writer(u16(folder + "/old.mp3"), true);
    EXPECT_TRUE(writer.is_ok());
    // Lengths are in bytes, and an appending writer starts from what the file already holds: 24 *
    // 417 = 10008.
    EXPECT_EQ(writer.length_units(), 10008);
  }
  EXPECT_EQ(read_file(folder + "/old.mp3"), frames) << "an appended note is kept as it was";

  {
    FileWriterMP3 writer(u16(folder + "/missing.mp3"), true);
    EXPECT_FALSE(writer.is_ok());
  }
  EXPECT_FALSE(std::ifstream(folder + "/missing.mp3").good()) << "appending creates nothing";

  // Small blocks gather in the buffer, large ones go straight through; all
  // of them end up in order.
  std::string expected = frames;
  {
    FileWriterMP3 writer(u16(folder + "/old.mp3"), true);
    BlockSource<MP3Data> source;
    link<MP3Data>(source, &writer);
    for (const int size : {300, 4000, 5000, 200}) {
      // The four sizes give four different letters, so blocks written in the wrong order would
      // show.
      const std::string bytes(static_cast<size_t>(size), static_cast<char>('a' + size % 26));
      MP3Data block;
      // The buffer is made seven bytes longer than byte_count, so the comparison fails if the
      // writer goes by the buffer's length.
      block.bytes = SharedBuffer(static_cast<uint32_t>(size + 7), (bytes + "trailer").data());
      block.byte_count = size;
      source.send(block);
      expected += bytes;
    }
    // Asked while the writer is still open: the length already counts every block sent, 10008 +
    // 9500 = 19508 bytes.
    EXPECT_EQ(writer.length_units(), static_cast<int64_t>(expected.size()));
    link<MP3Data>(source, nullptr);
  }
  EXPECT_EQ(read_file(folder + "/old.mp3"), expected);
}

// The tone's samples as the chain is fed them, 200 ms at a time.
void record_tone(RecordChain& chain, int32_t frames, int32_t rate) {
  BlockSource<PCMData> source;
  link<PCMData>(source, &chain.input());
  // Blocks are a fifth of a second, the last one shorter: 45100 samples at 44100 Hz go as five
  // blocks of 8820 and one of 1000.
  for (int32_t at = 0; at < frames; at += rate / 5)
    source.send(tone(std::min(rate / 5, frames - at), 1, rate, at));
  link<PCMData>(source, nullptr);
}

// Where the decoded tone last reaches half its level.
size_t last_loud_sample(const std::vector<int16_t>& decoded) {
  // k stays one above the index looked at, so the unsigned counter can stop at zero without
  // wrapping round.
  for (size_t k = decoded.size(); k > 0; --k)
    if (std::abs(decoded[k - 1]) > 6000) return k - 1;
  // Silence gives 0, which fails the caller's lower bound.
  return 0;
}

TEST(Mp3Chain, ARecordedSignalIsWholeToItsLastFrame) {
  if (!speech::tools_present()) GTEST_SKIP() << "sox is not installed";
  struct Case {
    // None of the lengths is a multiple of the frame size, so each recording ends in a partly
    // filled frame: 45100 samples are 39 frames of 1152 and 172 more.
    int32_t rate, bit_rate, frames;
  } cases[] = {{44100, 64000, 44100 + 1000}, {22050, 32000, 22050 * 2 + 123}, {44100, 96000, 44100 * 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.frames) + " samples");
    const std::string path = make_temp_folder("mp3-whole") + "/note.mp3";
    {
      const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), u"mp3", 1, 16, c.bit_rate, false);
      record_tone(*chain, c.frames, c.rate);
      EXPECT_TRUE(chain->writer().is_ok());
    }
    // The chain is destroyed by now, so the decoder sees the finished file.
    const std::vector<int16_t> decoded = reference::sox_decode(path);
    ASSERT_FALSE(decoded.empty());
    // The decoder's output starts late by the codec's delay, so the tone's
    // end, when whole, comes after its last sample's index; one frame
    // short is the most a decoder may cut.
    const int32_t frame = c.rate >= 32000 ? 1152 : 576;
    EXPECT_GE(last_loud_sample(decoded), static_cast<size_t>(c.frames - frame));
    // The upper bound leaves three frames for the delay: for the first case the tone must end
    // between samples 43948 and 48555.
    EXPECT_LT(last_loud_sample(decoded), static_cast<size_t>(c.frames + 3 * frame));
  }
}

std::string encoded_tone(int32_t rate, int32_t channels, int32_t bit_rate, int32_t frames) {
  Encoding e(bit_rate);
  e.source.send(tone(frames, channels, rate));
  e.encoder.finish();
  return e.bytes();
}

// The reader takes ownership of the memory stream, so these tests need no file.
FileReaderMP3 reader_of(const std::string& bytes) {
  return FileReaderMP3(std::make_unique<liba::MemoryReader>(bytes.data(), static_cast<uint32_t>(bytes.size())));
}

TEST(Mp3Reader, FindsTheFramesBehindTagsAndGarbage) {
  const std::string frames = encoded_tone(44100, 2, 128000, 44100);
  // Ten bytes stand before the first frame, so the reader has to search for it.
  const std::string tagged = "ID3\x03" + std::string(6, '\0') + frames;
  {
    FileReaderMP3 reader = reader_of(tagged);
    ASSERT_TRUE(reader.is_valid());
    EXPECT_EQ(reader.sample_rate(), 44100);
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.bit_rate(), 128000);
    EXPECT_EQ(reader.length_units(), static_cast<int64_t>(tagged.size()));
    // The duration comes from the length of the whole stream, tag included, and the bit rate: at
    // 128 kbit/s, 16000 bytes make a second.
    EXPECT_DOUBLE_EQ(reader.duration(), tagged.size() * 8 / 128.0 * 0.001);
    // Every frame comes back, one per request, with its length.
    std::string again;
    for (MP3Data f = reader.get_data(1); !f.empty(); f = reader.get_data(1)) {
      EXPECT_GE(f.bytes.length(), static_cast<uint32_t>(f.byte_count));
      again.append(reinterpret_cast<const char*>(f.bytes.data()), f.byte_count);
    }
    // The ten tag bytes are not handed out, though length_units() counts them.
    EXPECT_EQ(again, frames);
    EXPECT_TRUE(reader.at_end());
    // Thirty seconds would be byte 480000, far behind the end of this one-second stream, so the
    // position stops at its length.
    reader.seek_seconds(30);
    EXPECT_EQ(reader.position_units(), static_cast<int64_t>(tagged.size()));
  }
  const std::string long_file = frames + frames + frames + frames + frames + frames;
  {
    // Thirty copies of a tone of just over a second reach past 480000 bytes, so here the same seek
    // is not cut off: 30 * 16000.
    FileReaderMP3 reader = reader_of(long_file + long_file + long_file + long_file + long_file);
    reader.seek_seconds(30);
    EXPECT_EQ(reader.position_units(), 480000);
  }
  {
    FileReaderMP3 empty = reader_of("");
    // An empty stream is valid but has no format, unlike one with bytes in which no frames are
    // found.
    EXPECT_TRUE(empty.is_valid());
    EXPECT_EQ(empty.sample_rate(), 0);
    EXPECT_EQ(empty.duration(), 0);
    EXPECT_TRUE(empty.get_data(1).empty());
  }
  // One header alone, or none, is no MP3.
  EXPECT_FALSE(reader_of(frames.substr(0, 300)).is_valid());
  // The sync bits match everywhere here, but the bit-rate index is always 15, which the header
  // parser refuses.
  EXPECT_FALSE(reader_of(std::string(20000, '\xFF')).is_valid());
  EXPECT_FALSE(reader_of("RIFF....WAVEfmt ").is_valid());
}

}  // namespace
}  // namespace audio
