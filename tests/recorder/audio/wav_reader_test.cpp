/*
 * Checks the WAV readers on file images built in memory and on files in temporary folders. An
 * image from pcm_file or gsm_image is wrapped as a stream and handed to a reader; blocks come back
 * through get_data, or are pushed by copy_units and copy_seconds into a linked Collector. PCM
 * units are bytes kept on frame boundaries, GSM units are 65-byte blocks. A sink must be linked
 * before copying and unlinked before it is destroyed. Length, position and reads have to agree
 * even when the header's sizes are wrong.
 */
#include "recorder/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "base/memory_stream.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::write_file;

std::unique_ptr<liba::StreamReader> in_memory(const std::string& bytes) {
  return std::make_unique<liba::MemoryReader>(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string bytes_of(const SharedBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.length());
}

// Since 7 and 256 share no factor, the values 1, 8, 15 and so on repeat only after 256 bytes. Data
// read one frame or one 65-byte block out of place therefore fails the comparison.
std::string counting_bytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 1);
  return s;
}

TEST(WavReaderPCM, ReadsFramesAndFormat) {
  const std::string data = counting_bytes(4000);
  FileReaderWAVPCM reader(in_memory(pcm_file(data, 1, 16, 8000)));
  ASSERT_TRUE(reader.is_valid());
  EXPECT_EQ(reader.channels(), 1);
  EXPECT_EQ(reader.bits_per_sample(), 16);
  EXPECT_EQ(reader.sample_rate(), 8000);
  EXPECT_EQ(reader.bit_rate(), 128000);
  // Lengths and positions are in bytes: 4000 bytes are 2000 frames, 0.25 s at 8000 Hz. get_data
  // counts in frames, so asking for 100 moves the position to 200.
  EXPECT_EQ(reader.length_units(), 4000);
  EXPECT_DOUBLE_EQ(reader.duration(), 0.25);
  const PCMData first = reader.get_data(100);
  EXPECT_EQ(first.samples.length(), 200u);
  EXPECT_EQ(first.channels, 1);
  EXPECT_EQ(first.bits_per_sample, 16);
  EXPECT_EQ(first.sample_rate, 8000);
  EXPECT_EQ(bytes_of(first.samples), data.substr(0, 200));
  EXPECT_EQ(reader.position_units(), 200);
  // Of the 5000 frames asked for 1900 are left; a short read hands out what there is.
  const PCMData rest = reader.get_data(5000);
  EXPECT_EQ(bytes_of(rest.samples), data.substr(200));
  EXPECT_TRUE(reader.at_end());
  const PCMData end = reader.get_data(10);
  EXPECT_TRUE(end.empty());
  EXPECT_EQ(end.channels, 0);
}

TEST(WavReaderPCM, UnitOperations) {
  FileReaderWAVPCM reader(in_memory(pcm_file(std::string(8000, 'a'), 1, 16, 8000)));
  // A time is cut to a whole frame before it becomes bytes: 0.12345 s is 987.6 frames, so 987
  // frames or 1974 bytes. Negative times are not clamped here, and a huge one is capped at 2^40
  // frames.
  struct Case {
    double seconds;
    int64_t units;
  } at[] = {{0, 0}, {0.1, 1600}, {0.12345, 987 * 2}, {-1, -16000}, {1e300, 2 * 1099511627776}};
  for (const Case& c : at) EXPECT_EQ(reader.units_at(c.seconds), c.units) << c.seconds;
  EXPECT_DOUBLE_EQ(reader.seconds_at(1600), 0.1);

  // Seeking does clamp, to 0 and to the length, and rounds down to a frame start, because an odd
  // position would split a 16-bit sample.
  struct Seek {
    int64_t to, lands;
  } seeks[] = {{1001, 1000}, {0, 0}, {-5, 0}, {7999, 7998}, {1000000, 8000}};
  for (const Seek& s : seeks) {
    reader.seek_units(s.to);
    EXPECT_EQ(reader.position_units(), s.lands) << s.to;
  }
  reader.seek_seconds(0.25);
  EXPECT_EQ(reader.position_units(), 4000);
  EXPECT_DOUBLE_EQ(reader.position_seconds(), 0.25);
}

TEST(WavReaderPCM, InterruptedRecordingRunsToTheEndOfTheFile) {
  // The header claims 0 data bytes with 300 behind it; the length then comes from the file.
  FileReaderWAVPCM reader(in_memory(pcm_file(std::string(300, 'a'), 1, 16, 8000, 16, 0)));
  ASSERT_TRUE(reader.is_valid());
  EXPECT_EQ(reader.length_units(), 300);
  EXPECT_EQ(reader.get_data(1000).samples.length(), 300u);
}

// A damaged note whose data size claims far more than the file holds: it is
// as long as what is there, the player's last short read is delivered, and
// the end is reached.
TEST(WavReaderPCM, DataSizeBeyondTheFileCountsWhatTheFileHolds) {
  const std::string data = counting_bytes(2 * 40000 + 1);  // 5 s at 8000 Hz and a piece of a frame
  FileReaderWAVPCM reader(in_memory(pcm_file(data, 1, 16, 8000, 16, 0x7FFFFFF0)));
  ASSERT_TRUE(reader.is_valid());
  EXPECT_EQ(reader.length_units(), 2 * 40000);
  EXPECT_DOUBLE_EQ(reader.duration(), 5.0);
  std::string read;
  // The reads give 16384, 16384 and 7232 frames, then the empty block that ends the loop. The odd
  // last byte is left out.
  for (PCMData b = reader.get_data(16384); !b.empty(); b = reader.get_data(16384)) read += bytes_of(b.samples);
  EXPECT_EQ(read, data.substr(0, 2 * 40000));
  EXPECT_TRUE(reader.at_end());
  // 2^30 is past the real data but below the claimed size, so this fails if seeking is limited by
  // the header.
  reader.seek_units(1 << 30);
  EXPECT_EQ(reader.position_units(), 2 * 40000);
}

TEST(WavReaderPCM, CopyUnitsPushesInPiecesAndStopsAtTheEnd) {
  const std::string data = counting_bytes(2 * 12000);
  FileReaderWAVPCM reader(in_memory(pcm_file(data, 1, 16, 8000)));
  Collector<PCMData> sink;
  link<PCMData>(reader, &sink);
  // 11000 frames leave in pieces of at most 5000.
  reader.copy_units(2 * 11000);
  ASSERT_EQ(sink.blocks.size(), 3u);
  EXPECT_EQ(sink.blocks[0].frames(), 5000);
  EXPECT_EQ(sink.blocks[1].frames(), 5000);
  EXPECT_EQ(sink.blocks[2].frames(), 1000);
  reader.copy_seconds(10);  // more than is left
  ASSERT_EQ(sink.blocks.size(), 4u);
  EXPECT_EQ(sink.blocks[3].frames(), 1000);
  std::string all;
  for (const PCMData& b : sink.blocks) all += bytes_of(b.samples);
  EXPECT_EQ(all, data);
  link<PCMData>(reader, nullptr);
}

TEST(WavReaderPCM, InvalidReaderAnswersNothing) {
  // The folder exists but the file does not. at_end() must still be true, or a loop that reads
  // until the end would not stop.
  FileReaderWAVPCM reader(u16(make_temp_folder("wavr") + "/missing.wav"));
  EXPECT_FALSE(reader.is_valid());
  EXPECT_TRUE(reader.at_end());
  EXPECT_EQ(reader.channels(), 0);
  EXPECT_EQ(reader.sample_rate(), 0);
  EXPECT_EQ(reader.length_units(), 0);
  EXPECT_EQ(reader.duration(), 0);
  reader.seek_units(100);
  EXPECT_EQ(reader.position_units(), 0);
  EXPECT_TRUE(reader.get_data(100).empty());
  Collector<PCMData> sink;
  link<PCMData>(reader, &sink);
  reader.copy_units(100);
  EXPECT_TRUE(sink.blocks.empty());
  link<PCMData>(reader, nullptr);
}

// The block readers, on files with three whole blocks and a piece of one.
std::string gsm_image(int blocks, int extra_bytes, uint32_t fact, int64_t data_size = -1) {
  // The header takes 60 bytes: 12 for RIFF and WAVE, 28 for fmt, 12 for fact and 8 for the data
  // header. The RIFF size stays 0, and the readers must accept that. A negative data_size writes
  // the true size; other values are written as claimed.
  std::string f = "RIFF";
  add32(f, 0);
  f += "WAVEfmt ";
  add32(f, 20);
  add16(f, 0x31);
  add16(f, 1);
  add32(f, 8000);
  add32(f, 1625);
  add16(f, 65);
  add16(f, 0);
  add16(f, 2);
  add16(f, 320);
  f += "fact";
  add32(f, 4);
  add32(f, fact);
  f += "data";
  const std::string data = counting_bytes(static_cast<size_t>(blocks * 65 + extra_bytes));
  add32(f, data_size < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(data_size));
  return f + data;
}

TEST(WavReaderGSM, ReadsWholeBlocks) {
  const std::string file = gsm_image(3, 30, 4 * 320);  // the fact chunk claims a fourth block
  const std::string data = file.substr(60);
  FileReaderWAVGSM reader(in_memory(file));
  ASSERT_TRUE(reader.is_valid());
  // Only whole blocks the data chunk really holds count.
  EXPECT_EQ(reader.length_units(), 3);
  EXPECT_DOUBLE_EQ(reader.duration(), 3 * 0.04);
  EXPECT_EQ(reader.bit_rate(), 13000);
  EXPECT_EQ(bytes_of(reader.get_data(2).bytes), data.substr(0, 130));
  EXPECT_EQ(reader.position_units(), 2);
  EXPECT_FALSE(reader.at_end());
  // Two asked for, one left: the piece after it is never read.
  EXPECT_EQ(bytes_of(reader.get_data(2).bytes), data.substr(130, 65));
  EXPECT_EQ(reader.position_units(), 3);
  EXPECT_TRUE(reader.at_end());
  EXPECT_TRUE(reader.get_data(2).empty());
  reader.seek_units(1);
  EXPECT_EQ(bytes_of(reader.get_data(1).bytes), data.substr(65, 65));
}

// Recorders count the samples they really took, so the last block is often
// only partly used; it still holds the end of the note. A count the blocks
// cannot hold says nothing, and neither do data sizes the file does not
// bear out: the note is then as long as the whole blocks it holds.
TEST(WavReaderGSM, LengthComesFromTheCountOrTheBlocksHeld) {
  // A count is rounded up to blocks: 740 samples need 2.3 blocks and give 3. 961 samples would
  // need a fourth block, so the 3 held count instead; 0xFFFFFF00 is -256 when read as signed. In
  // the last row the count is still used although the data size is wrong.
  struct Case {
    const char* name;
    uint32_t fact;
    int64_t data_size;
    int64_t length;
  } cases[] = {
      {"partly used last block", 2 * 320 + 100, -1, 3},
      {"count of two blocks", 2 * 320, -1, 2},
      {"count 0", 0, -1, 3},
      {"negative count", 0xFFFFFF00, -1, 3},
      {"count beyond the blocks", 3 * 320 + 1, -1, 3},
      {"data size 0", 0, 0, 3},
      {"data size beyond the file", 0, 0x7FFFFFF0, 3},
      {"data size beyond the file, count within", 320, 0x7FFFFFF0, 1},
  };
  for (const Case& c : cases) {
    FileReaderWAVGSM reader(in_memory(gsm_image(3, 30, c.fact, c.data_size)));
    ASSERT_TRUE(reader.is_valid()) << c.name;
    EXPECT_EQ(reader.length_units(), c.length) << c.name;
    EXPECT_DOUBLE_EQ(reader.duration(), c.length * 0.04) << c.name;
    int64_t blocks = 0;
    // Reading must stop where length_units says, even if the file holds more blocks, as with the
    // count of two.
    for (GSMData b = reader.get_data(2); !b.empty(); b = reader.get_data(2)) blocks += b.bytes.length() / 65;
    EXPECT_EQ(blocks, c.length) << c.name;
    EXPECT_TRUE(reader.at_end()) << c.name;
  }
}

TEST(WavReaderGSM, UnitOperations) {
  FileReaderWAVGSM reader(in_memory(gsm_image(30, 0, 30 * 320)));
  EXPECT_EQ(reader.units_at(0.5), 12);  // 4000 samples, 12.5 blocks
  EXPECT_DOUBLE_EQ(reader.seconds_at(25), 1.0);
  reader.seek_seconds(1.0);
  EXPECT_EQ(reader.position_units(), 25);
  reader.seek_units(-3);
  EXPECT_EQ(reader.position_units(), 0);
  reader.seek_units(99);
  EXPECT_EQ(reader.position_units(), 30);
  EXPECT_TRUE(reader.at_end());
  Collector<GSMData> sink;
  link<GSMData>(reader, &sink);
  reader.seek_units(10);
  reader.copy_units(100);
  ASSERT_EQ(sink.blocks.size(), 1u);
  EXPECT_EQ(sink.blocks[0].bytes.length(), 20u * 65);
  link<GSMData>(reader, nullptr);
}

TEST(WavReader, EachReaderTakesOnlyItsOwnKind) {
  // Every check builds its own stream, because ownership passes to the reader.
  const std::string pcm = pcm_file("abcd");
  const std::string gsm = gsm_image(1, 0, 320);
  EXPECT_TRUE(FileReaderWAVPCM(in_memory(pcm)).is_valid());
  EXPECT_FALSE(FileReaderWAVPCM(in_memory(gsm)).is_valid());
  EXPECT_FALSE(FileReaderWAVADPCM(in_memory(pcm)).is_valid());
  EXPECT_FALSE(FileReaderWAVADPCM(in_memory(gsm)).is_valid());
  EXPECT_FALSE(FileReaderWAVGSM(in_memory(pcm)).is_valid());
  EXPECT_TRUE(FileReaderWAVGSM(in_memory(gsm)).is_valid());
}

TEST(WavReader, OperationsFromTwoThreadsAreSerialised) {
  // The player's thread pulls while the screen's thread asks for the position
  // and seeks; every answer must be one the reader could give at some moment.
  const std::string path = make_temp_folder("wavr") + "/threads.wav";
  write_file(path, pcm_file(counting_bytes(2 * 80000), 1, 16, 8000));
  FileReaderWAVPCM reader(u16(path));
  ASSERT_TRUE(reader.is_valid());
  std::atomic<bool> done{false};
  // The lambda holds reader and done by reference, so the thread must be joined before they go out
  // of scope. The loop below uses EXPECT for that reason: an ASSERT would return before the join.
  std::thread puller([&] {
    for (int round = 0; round < 20; ++round) {
      while (!reader.get_data(333).empty()) {
      }
      reader.seek_units(0);
    }
    done = true;
  });
  int64_t checks = 0;
  while (!done) {
    const int64_t at = reader.position_units();
    EXPECT_GE(at, 0);
    EXPECT_LE(at, 160000);
    EXPECT_EQ(at % 2, 0);
    // The odd target would show up as an odd position if the rounding were visible as a separate
    // step. Seeking on one check in 64 leaves the puller stretches in which to reach the end.
    if (++checks % 64 == 0) reader.seek_units(1001);
  }
  puller.join();
}

}  // namespace
}  // namespace audio
