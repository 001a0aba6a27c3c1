/*
 * Runs the PCM, ADPCM and GSM WAV writers on small blocks and compares what they leave on disk
 * with headers worked out by hand. A BlockSource pushes blocks into a writer, which can hand them
 * on to a Collector. State such as is_ok and length_units is asked while the writer lives; the
 * finished file is read after its scope ends, because destroying the writer completes the header.
 * Later tests cap the file size, append to existing or damaged notes, and read the header while
 * recording is still going on.
 */
#include "recorder/audio/wav_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "base/file.h"
#include "base/memory_stream.h"
#include "recorder/audio/wav_reader.h"
#include "tests/recorder/audio/full_disk.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::write_file;

// Two blocks of one format become a single data chunk: 4410 frames * 2 bytes * 2 blocks = 17640
// bytes. With the 44-byte header the file has 17684 bytes, and its RIFF size, which leaves out the
// first 8, is 17676.
TEST(WavWriter, PcmNoteHasTheDocumentedHeader) {
  const std::string path = make_temp_folder("wavw") + "/note.wav";
  BlockSource<PCMData> source;
  Collector<PCMData> sink;
  {
    FileWriterWAVPCM writer(u16(path));
    link<PCMData>(source, &writer);
    link<PCMData>(writer, &sink);
    source.send(tone(4410));
    source.send(tone(4410, 1, 22050, 4410));
    EXPECT_TRUE(writer.is_ok());
    // PCM length is counted in bytes, while the ADPCM and GSM writers below count whole blocks.
    // Code that handles several writers has to scale by the unit.
    EXPECT_EQ(writer.length_units(), 4410 * 2 * 2);
    EXPECT_EQ(writer.bit_rate(), 22050 * 2 * 8);
    // The source and the sink outlive the writer here, so both links are cut before the inner
    // scope ends; otherwise the source would keep pointing at a destroyed writer.
    link<PCMData>(source, nullptr);
    link<PCMData>(writer, nullptr);
  }
  const std::string f = read_file(path);
  ASSERT_EQ(f.size(), 44u + 4410 * 2 * 2);
  EXPECT_EQ(id(f, 0), "RIFF");
  EXPECT_EQ(le32(f, 4), f.size() - 8);
  EXPECT_EQ(id(f, 8), "WAVE");
  EXPECT_EQ(id(f, 12), "fmt ");
  EXPECT_EQ(le32(f, 16), 16u);
  EXPECT_EQ(le16(f, 20), 1);
  EXPECT_EQ(le16(f, 22), 1);
  EXPECT_EQ(le32(f, 24), 22050u);
  // Byte rate is the sample rate times the frame size, 22050 * 2 = 44100. The bit_rate checked
  // above is eight times that, 352800.
  EXPECT_EQ(le32(f, 28), 44100u);
  EXPECT_EQ(le16(f, 32), 2);
  EXPECT_EQ(le16(f, 34), 16);
  EXPECT_EQ(id(f, 36), "data");
  EXPECT_EQ(le32(f, 40), 4410u * 2 * 2);
  // The blocks were handed on unchanged, sharing their bytes.
  ASSERT_EQ(sink.blocks.size(), 2u);
  EXPECT_EQ(sink.blocks[0].samples.length(), 4410u * 2);
}

// Comparing contents could not tell a copy from the original, so the test asks the buffer itself
// whether it still shares its storage with the block that was sent.
TEST(WavWriter, BlocksReachTheNextStageWithoutCopying) {
  const std::string path = make_temp_folder("wavw") + "/share.wav";
  BlockSource<PCMData> source;
  Collector<PCMData> sink;
  FileWriterWAVPCM writer(u16(path));
  link<PCMData>(source, &writer);
  link<PCMData>(writer, &sink);
  const PCMData block = tone(100);
  source.send(block);
  ASSERT_EQ(sink.blocks.size(), 1u);
  EXPECT_TRUE(sink.blocks[0].samples.shares_block_with(block.samples));
  link<PCMData>(source, nullptr);
  link<PCMData>(writer, nullptr);
}

// Building and destroying a writer without sending a block must not leave an empty note in the
// folder.
TEST(WavWriter, NoBlockMeansNoFile) {
  const std::string path = make_temp_folder("wavw") + "/none.wav";
  { FileWriterWAVPCM writer(u16(path)); }
  EXPECT_EQ(::access(path.c_str(), F_OK), -1);
}

// Three bytes of 16-bit mono are one frame of 2 bytes and a spare byte. Only the whole frame is
// written, giving 44 + 2 = 46 bytes, and dropping the spare byte does not count as a failure.
TEST(WavWriter, TrailingPieceOfAFrameIsLeftOut) {
  const std::string path = make_temp_folder("wavw") + "/odd.wav";
  BlockSource<PCMData> source;
  {
    FileWriterWAVPCM writer(u16(path));
    link<PCMData>(source, &writer);
    source.send(raw_pcm("abc", 1, 16, 8000));
    EXPECT_TRUE(writer.is_ok());
    EXPECT_EQ(writer.length_units(), 2);
    link<PCMData>(source, nullptr);
  }
  EXPECT_EQ(read_file(path).size(), 46u);
}

// The folder in the path does not exist, so the file cannot be created. The state is asked after a
// block was sent, because a writer that got none creates no file anyway; the lost block must not
// be counted either.
TEST(WavWriter, UnwritablePathLeavesTheWriterNotOk) {
  BlockSource<PCMData> source;
  FileWriterWAVPCM writer(u16(make_temp_folder("wavw") + "/missing/folder/x.wav"));
  link<PCMData>(source, &writer);
  source.send(tone(10));
  EXPECT_FALSE(writer.is_ok());
  EXPECT_EQ(writer.length_units(), 0);
  link<PCMData>(source, nullptr);
}

// With the default 256-byte mono block, 7 bytes are preamble holding 2 samples and the other 249
// hold two 4-bit samples each: 249 * 2 + 2 = 500 samples per block. The expected headers below
// rest on that number. The fill value only has to be constant, since no test here decodes the
// audio.
ADPCMData adpcm_blocks(int count, int channels = 1, int block_size = 256, int rate = 8000) {
  ADPCMData block;
  block.bytes = SharedBuffer(static_cast<uint32_t>(count * block_size));
  block.bytes.fill(0x11);
  block.channels = channels;
  block.bits_per_sample = 4;
  block.sample_rate = rate;
  block.block_size = block_size;
  return block;
}

// A GSM block takes 65 bytes for 320 samples, which is 40 ms at 8000 Hz. GSMData is given no rate
// or channel count here, unlike the ADPCM block.
GSMData gsm_blocks(int count) {
  GSMData block;
  block.bytes = SharedBuffer(static_cast<uint32_t>(count * 65));
  block.bytes.fill(0);
  return block;
}

TEST(WavWriter, AdpcmHeaderMatchesTheLayout) {
  const std::string path = make_temp_folder("wavw") + "/a.wav";
  BlockSource<ADPCMData> source;
  {
    FileWriterWAVADPCM writer(u16(path));
    link<ADPCMData>(source, &writer);
    source.send(adpcm_blocks(3));
    EXPECT_TRUE(writer.is_ok());
    EXPECT_EQ(writer.length_units(), 3);
    link<ADPCMData>(source, nullptr);
  }
  const std::string f = read_file(path);
  // The 90 bytes before the data are the RIFF header (12), the fmt chunk (8 + 50), the fact chunk
  // (12) and the data chunk's own header (8). That puts the fact chunk at 70 and the data size at
  // 86.
  ASSERT_EQ(f.size(), 90u + 3 * 256);
  EXPECT_EQ(le32(f, 4), le32(f, 86) + 82);  // RIFF size = data size + 82
  EXPECT_EQ(le32(f, 16), 50u);
  EXPECT_EQ(le16(f, 20), 2);
  EXPECT_EQ(le16(f, 22), 1);
  EXPECT_EQ(le32(f, 24), 8000u);
  // 256 bytes last 500 samples, so a second at 8000 Hz takes 256 * 8000 / 500 = 4096 bytes.
  EXPECT_EQ(le32(f, 28), 256u * 8000 / 500);
  EXPECT_EQ(le16(f, 32), 256);
  EXPECT_EQ(le16(f, 34), 4);
  EXPECT_EQ(le16(f, 36), 32);
  EXPECT_EQ(le16(f, 38), 500);
  EXPECT_EQ(le16(f, 40), 7);
  // The 7 read just above is the number of coefficient pairs, so 14 values follow, from offset 42
  // up to the fact chunk at 42 + 28 = 70. Some are negative, hence the cast to a signed type
  // before comparing.
  const int16_t pairs[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(static_cast<int16_t>(le16(f, 42 + 2 * i)), pairs[i]) << i;
  EXPECT_EQ(id(f, 70), "fact");
  EXPECT_EQ(le32(f, 74), 4u);
  EXPECT_EQ(le32(f, 78), 3u * 500);
  EXPECT_EQ(id(f, 82), "data");
  EXPECT_EQ(le32(f, 86), 3u * 256);
}

// Each case breaks one rule and keeps the others. The second has two channels with 7 preamble
// bytes each, so a block needs at least 14 bytes and 13 is one too few. A refused first block must
// leave no file, not even a header.
TEST(WavWriter, AdpcmRefusesBlocksItCannotDescribe) {
  struct Case {
    const char* name;
    int channels, block_size, bits;
  } cases[] = {
      {"three channels", 3, 256, 4},
      {"block smaller than its preambles", 2, 13, 4},
      {"not 4 bits", 1, 256, 8},
  };
  for (const Case& c : cases) {
    const std::string path = make_temp_folder("wavw") + "/refused.wav";
    BlockSource<ADPCMData> source;
    {
      FileWriterWAVADPCM writer(u16(path));
      link<ADPCMData>(source, &writer);
      ADPCMData block = adpcm_blocks(1, c.channels, c.block_size);
      // The helper always sets 4 bits, so the case's own value has to be put in afterwards.
      block.bits_per_sample = c.bits;
      source.send(block);
      EXPECT_FALSE(writer.is_ok()) << c.name << ": a block that cannot be written is audio lost";
      EXPECT_EQ(writer.length_units(), 0) << c.name;
      link<ADPCMData>(source, nullptr);
    }
    EXPECT_EQ(::access(path.c_str(), F_OK), -1) << c.name;
  }
}

// A block of another format than the file's cannot join it: the writer
// stops for good and says so, keeping what it wrote before.
TEST(WavWriter, ABlockOfAnotherFormatStopsTheWriting) {
  // Each case fills either pcm or adpcm and leaves the other empty; the loop picks the writer by
  // checking whether pcm is empty.
  struct Case {
    const char* name;
    PCMData pcm;
    ADPCMData adpcm;
  } cases[] = {
      {"pcm other rate", tone(100, 1, 22050), {}},
      {"pcm other channels", tone(100, 2, 8000), {}},
      {"adpcm other block size", {}, adpcm_blocks(1, 1, 512)},
      {"adpcm other rate", {}, adpcm_blocks(1, 1, 256, 11025)},
  };
  for (const Case& c : cases) {
    const std::string path = make_temp_folder("wavw") + "/mixed.wav";
    if (!c.pcm.empty()) {
      BlockSource<PCMData> source;
      FileWriterWAVPCM writer(u16(path));
      link<PCMData>(source, &writer);
      source.send(tone(100, 1, 8000));
      source.send(c.pcm);
      // The third block has the file's own format again, yet it must not be written: once stopped,
      // the writer stays stopped. The length therefore remains that of the first block, 100 frames
      // * 2 bytes = 200.
      source.send(tone(100, 1, 8000));
      EXPECT_FALSE(writer.is_ok()) << c.name;
      EXPECT_EQ(writer.length_units(), 200) << c.name;
      link<PCMData>(source, nullptr);
    } else {
      BlockSource<ADPCMData> source;
      FileWriterWAVADPCM writer(u16(path));
      link<ADPCMData>(source, &writer);
      source.send(adpcm_blocks(1));
      source.send(c.adpcm);
      source.send(adpcm_blocks(1));
      EXPECT_FALSE(writer.is_ok()) << c.name;
      EXPECT_EQ(writer.length_units(), 1) << c.name;
      link<ADPCMData>(source, nullptr);
    }
    const std::string f = read_file(path);
    EXPECT_EQ(le32(f, 4), f.size() - 8) << c.name << ": the file is still completed";
  }
}

TEST(WavWriter, GsmHeaderMatchesTheLayout) {
  const std::string path = make_temp_folder("wavw") + "/g.wav";
  BlockSource<GSMData> source;
  {
    FileWriterWAVGSM writer(u16(path));
    link<GSMData>(source, &writer);
    source.send(gsm_blocks(2));
    source.send(gsm_blocks(1));
    EXPECT_EQ(writer.length_units(), 3);
    link<GSMData>(source, nullptr);
  }
  const std::string f = read_file(path);
  // The 60 bytes before the data are the RIFF header (12), the fmt chunk (8 + 20), the fact chunk
  // (12) and the data header (8). The two sends add up to 3 blocks, so the fact count is 960
  // samples.
  ASSERT_EQ(f.size(), 60u + 3 * 65);
  EXPECT_EQ(le32(f, 4), f.size() - 8);
  EXPECT_EQ(le32(f, 16), 20u);
  EXPECT_EQ(le16(f, 20), 0x31);
  EXPECT_EQ(le16(f, 22), 1);
  EXPECT_EQ(le32(f, 24), 8000u);
  // 8000 / 320 = 25 blocks a second, at 65 bytes each, make 1625 bytes a second.
  EXPECT_EQ(le32(f, 28), 1625u);
  EXPECT_EQ(le16(f, 32), 65);
  EXPECT_EQ(le16(f, 34), 0);
  EXPECT_EQ(le16(f, 36), 2);
  EXPECT_EQ(le16(f, 38), 320);
  EXPECT_EQ(id(f, 40), "fact");
  EXPECT_EQ(le32(f, 44), 4u);
  EXPECT_EQ(le32(f, 48), 3u * 320);
  EXPECT_EQ(id(f, 52), "data");
  EXPECT_EQ(le32(f, 56), 3u * 65);
}

using full_disk::with_file_size_limit;

enum class Kind { pcm_mono, pcm_stereo, adpcm, gsm };

// One run against a capped file size: block_bytes gives the size of each block sent, limit the
// most bytes the file may reach, and the rest what must be on disk afterwards. The fact value is
// compared for the coded kinds alone, so PCM cases leave it 0.
struct FullDiskCase {
  const char* name;
  Kind kind;
  std::vector<int> block_bytes;
  rlim_t limit;
  size_t file_size;   // after finalisation
  uint32_t data_size;
  uint32_t fact;      // ADPCM, GSM
};

// Writes all blocks through one writer and returns 1 if it was still ok after the last, otherwise
// 0. The header is complete once the function returns, since the writer's scope has ended by then.
template <typename Writer, typename Data>
int write_blocks(const std::string& path, const std::vector<Data>& blocks, bool append = false) {
  BlockSource<Data> source;
  bool ok;
  {
    Writer writer(u16(path), append);
    link<Data>(source, &writer);
    for (const Data& b : blocks) source.send(b);
    // Asked before the writer is destroyed, so the result covers the blocks sent and not the final
    // completion of the header.
    ok = writer.is_ok();
    link<Data>(source, nullptr);
  }
  return ok ? 1 : 0;
}

int write_case(const FullDiskCase& c, const std::string& path) {
  switch (c.kind) {
    case Kind::pcm_mono:
    case Kind::pcm_stereo: {
      std::vector<PCMData> blocks;
      for (int n : c.block_bytes)
        blocks.push_back(raw_pcm(std::string(n, 'p'), c.kind == Kind::pcm_mono ? 1 : 2, 16, 8000));
      return write_blocks<FileWriterWAVPCM>(path, blocks);
    }
    case Kind::adpcm: {
      std::vector<ADPCMData> blocks;
      // Sizes of coded cases must be multiples of the block size, as the division would silently
      // drop a remainder: 512 / 256 gives one send of 2 blocks.
      for (int n : c.block_bytes) blocks.push_back(adpcm_blocks(n / 256));
      return write_blocks<FileWriterWAVADPCM>(path, blocks);
    }
    case Kind::gsm: {
      std::vector<GSMData> blocks;
      for (int n : c.block_bytes) blocks.push_back(gsm_blocks(n / 65));
      return write_blocks<FileWriterWAVGSM>(path, blocks);
    }
  }
  // Not reached for the four kinds. The value differs from both 0 and 1, so a kind without a
  // branch would fail the caller's check.
  return 2;
}

// Each limit is the header, the data that fits and a remainder. For ADPCM, 90 + 512 + 100 leaves
// 100 bytes of a third block, which must be cut off again, so the file ends at 602 bytes with a
// fact count of 2 * 500 = 1000. In the frame boundary case nothing needs cutting, but the second
// block is lost and the writer must still report it.
TEST(WavWriter, FullDiskCutsBackToTheLastWholeUnit) {
  const FullDiskCase cases[] = {
      // The 3-byte 16-bit mono block of which only 1 byte fits.
      {"pcm partial frame", Kind::pcm_mono, {4, 3}, 49, 48, 4, 0},
      {"pcm first block partial", Kind::pcm_mono, {3}, 45, 44, 0, 0},
      {"pcm stereo, 3 of 4 bytes fit", Kind::pcm_stereo, {8, 8}, 55, 52, 8, 0},
      {"pcm full at a frame boundary", Kind::pcm_mono, {4, 4}, 48, 48, 4, 0},
      {"adpcm partial block", Kind::adpcm, {512, 256}, 90 + 512 + 100, 90 + 512, 512, 1000},
      {"gsm partial block", Kind::gsm, {130, 65}, 60 + 130 + 10, 60 + 130, 130, 640},
  };
  for (const FullDiskCase& c : cases) {
    const std::string path = make_temp_folder("full") + "/note.wav";
    const int ok = with_file_size_limit(c.limit, [&] { return write_case(c, path); });
    EXPECT_EQ(ok, 0) << c.name << ": the writer must report not ok";
    const std::string f = read_file(path);
    EXPECT_EQ(f.size(), c.file_size) << c.name;
    EXPECT_EQ(le32(f, 4), f.size() - 8) << c.name;
    const size_t data_size_at = c.kind == Kind::adpcm ? 86 : c.kind == Kind::gsm ? 56 : 40;
    EXPECT_EQ(le32(f, data_size_at), c.data_size) << c.name;
    if (c.kind == Kind::adpcm) {
      EXPECT_EQ(le32(f, 78), c.fact) << c.name;
    } else if (c.kind == Kind::gsm) {
      EXPECT_EQ(le32(f, 48), c.fact) << c.name;
    }
  }
}

// A limit of 20 bytes ends inside the 44-byte header. The 20 bytes that fitted stay on disk, so
// callers have to go by is_ok and not by the file's existence.
TEST(WavWriter, HeaderThatDoesNotFitLeavesTheWriterNotOk) {
  const std::string path = make_temp_folder("full") + "/header.wav";
  const int ok = with_file_size_limit(20, [&] {
    return write_blocks<FileWriterWAVPCM>(path, std::vector<PCMData>{tone(10)});
  });
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(read_file(path).size(), 20u);
}

// New audio has to follow the old data directly, so the 14-byte LIST chunk behind it is given up.
// The length is already 100 on opening, before any block arrives, and the result holds 44 + 100 +
// 20 = 164 bytes.
TEST(WavWriter, AppendDropsATrailingChunkAndExtendsTheData) {
  const std::string path = make_temp_folder("append") + "/note.wav";
  std::string f = pcm_file(std::string(100, 'a'));
  f += "LIST";
  add32(f, 6);
  f += "abcdef";
  put32(f, 4, static_cast<uint32_t>(f.size() - 8));
  write_file(path, f);

  BlockSource<PCMData> source;
  {
    FileWriterWAVPCM writer(u16(path), true);
    EXPECT_TRUE(writer.is_ok());
    EXPECT_EQ(writer.length_units(), 100);
    link<PCMData>(source, &writer);
    source.send(raw_pcm(std::string(20, 'b'), 1, 16, 8000));
    EXPECT_EQ(writer.length_units(), 120);
    link<PCMData>(source, nullptr);
  }
  const std::string g = read_file(path);
  ASSERT_EQ(g.size(), 44u + 120);
  EXPECT_EQ(le32(g, 4), g.size() - 8);
  EXPECT_EQ(le32(g, 40), 120u);
  EXPECT_EQ(g.substr(44), std::string(100, 'a') + std::string(20, 'b'));
}

TEST(WavWriter, AppendKeepsAnExistingHeaderLayout) {
  // A longer fmt chunk and a chunk before "data": only the sizes change.
  const std::string path = make_temp_folder("append") + "/layout.wav";
  std::string f = pcm_file(std::string(10, 'a'), 1, 16, 8000, 18);
  // The last 18 bytes are the data chunk, 8 bytes of header and 10 of audio. It is taken off and
  // put back behind the LIST chunk, so the data no longer starts at a fixed offset and the writer
  // has to find it by walking the chunks.
  const std::string data_chunk = f.substr(f.size() - 18);
  f.resize(f.size() - 18);
  f += "LIST";
  add32(f, 4);
  f += "INFO";
  f += data_chunk;
  put32(f, 4, static_cast<uint32_t>(f.size() - 8));
  write_file(path, f);
  BlockSource<PCMData> source;
  {
    FileWriterWAVPCM writer(u16(path), true);
    link<PCMData>(source, &writer);
    source.send(raw_pcm("bbbb", 1, 16, 8000));
    link<PCMData>(source, nullptr);
  }
  std::string expected = f + "bbbb";
  put32(expected, 4, static_cast<uint32_t>(expected.size() - 8));
  // The data has grown from 10 to 14 bytes, and its size field is the 4 bytes right before it.
  put32(expected, expected.size() - 14 - 4, 14);
  EXPECT_EQ(read_file(path), expected);
}

TEST(WavWriter, AppendToAnInterruptedRecordingKeepsItsData) {
  const std::string path = make_temp_folder("append") + "/interrupted.wav";
  write_file(path, pcm_file(std::string(7, 'a'), 1, 16, 8000, 16, 0));  // data size 0, odd byte at the end
  BlockSource<PCMData> source;
  {
    FileWriterWAVPCM writer(u16(path), true);
    EXPECT_TRUE(writer.is_ok());
    // A data size of 0 with bytes behind it is read as a recording that was never completed, so
    // the file's end decides: 7 bytes hold 3 whole frames, 6 bytes. The odd byte is overwritten,
    // otherwise each new sample would be shifted by one byte.
    EXPECT_EQ(writer.length_units(), 6);
    link<PCMData>(source, &writer);
    source.send(raw_pcm("bb", 1, 16, 8000));
    link<PCMData>(source, nullptr);
  }
  const std::string g = read_file(path);
  EXPECT_EQ(g.substr(44), "aaaaaabb");
  EXPECT_EQ(le32(g, 40), 8u);
  EXPECT_EQ(le32(g, 4), g.size() - 8);
}

// When appending, a file that cannot be extended is reported right after construction, before any
// block is sent. Neither a later block nor the writer's destruction may create the file or change
// a byte of it.
TEST(WavWriter, AppendWithAWrongOrMissingFileWritesNothing) {
  const std::string folder = make_temp_folder("append");
  {
    FileWriterWAVPCM writer(u16(folder + "/missing.wav"), true);
    EXPECT_FALSE(writer.is_ok());
  }
  EXPECT_EQ(::access((folder + "/missing.wav").c_str(), F_OK), -1);

  const std::string junk = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
  write_file(folder + "/junk.wav", junk);
  {
    BlockSource<PCMData> source;
    FileWriterWAVPCM writer(u16(folder + "/junk.wav"), true);
    EXPECT_FALSE(writer.is_ok());
    link<PCMData>(source, &writer);
    source.send(tone(10));
    link<PCMData>(source, nullptr);
  }
  EXPECT_EQ(read_file(folder + "/junk.wav"), junk);

  // A PCM writer does not extend a GSM note.
  std::string gsm;
  {
    BlockSource<GSMData> source;
    FileWriterWAVGSM writer(u16(folder + "/g.wav"));
    link<GSMData>(source, &writer);
    source.send(gsm_blocks(1));
    link<GSMData>(source, nullptr);
  }
  gsm = read_file(folder + "/g.wav");
  {
    FileWriterWAVPCM writer(u16(folder + "/g.wav"), true);
    EXPECT_FALSE(writer.is_ok());
  }
  EXPECT_EQ(read_file(folder + "/g.wav"), gsm);
}

TEST(WavWriter, AppendToGsmAndAdpcmContinuesTheFactCount) {
  const std::string folder = make_temp_folder("append");
  BlockSource<GSMData> gsm_source;
  // The order matters: the first pass creates the note and the second appends to it. The writer is
  // local to the loop body, so the header is complete before the next pass opens the file.
  for (bool append : {false, true}) {
    FileWriterWAVGSM writer(u16(folder + "/g.wav"), append);
    EXPECT_TRUE(writer.is_ok());
    EXPECT_EQ(writer.length_units(), append ? 2 : 0);
    link<GSMData>(gsm_source, &writer);
    gsm_source.send(gsm_blocks(2));
    link<GSMData>(gsm_source, nullptr);
  }
  std::string g = read_file(folder + "/g.wav");
  EXPECT_EQ(g.size(), 60u + 4 * 65);
  EXPECT_EQ(le32(g, 48), 4u * 320);
  EXPECT_EQ(le32(g, 56), 4u * 65);
  EXPECT_EQ(le32(g, 4), g.size() - 8);

  BlockSource<ADPCMData> adpcm_source;
  for (bool append : {false, true}) {
    FileWriterWAVADPCM writer(u16(folder + "/a.wav"), append);
    link<ADPCMData>(adpcm_source, &writer);
    adpcm_source.send(adpcm_blocks(1, 2, 512, 11025));
    link<ADPCMData>(adpcm_source, nullptr);
  }
  const std::string a = read_file(folder + "/a.wav");
  EXPECT_EQ(a.size(), 90u + 2 * 512);
  // The stereo block has two 7-byte preambles, and one byte of the rest holds a sample for each
  // channel: 498 * 8 / 8 + 2 = 500 samples per block.
  EXPECT_EQ(le32(a, 78), 2u * ((512 - 14) * 8 / 8 + 2));
  EXPECT_EQ(le32(a, 86), 2u * 512);
  EXPECT_EQ(le32(a, 4), a.size() - 8);
}

// The sample count of a coded note whose header was damaged or never
// completed is made whole blocks again before new blocks are counted, so the
// new recording plays after the old one.
TEST(WavWriter, AppendRepairsTheSampleCount) {
  // Every case starts from a sound file of three blocks and damages two header fields. For the
  // last case the count becomes 3 * 500 - 100 = 1400 for ADPCM, or 3 * 320 - 100 = 860 for GSM,
  // both ending inside the third block. The negative count is stored as the unsigned value
  // 0xFFFFFFF0.
  struct Case {
    const char* name;
    uint32_t data_blocks;  // what the data size says of the three blocks there
    int64_t fact_blocks, fact_extra;  // the count: so many blocks' samples, plus some
  } cases[] = {
      {"interrupted recording", 0, 0, 0},
      {"count near 2^31", 3, 0, 0x7FFFFFF0},
      {"count beyond the blocks", 3, 4, 0},
      {"negative count", 3, 0, -16},
      {"count ending in the last block", 3, 3, -100},
  };
  const std::string folder = make_temp_folder("append");
  for (const bool adpcm : {true, false}) {
    const uint32_t block = adpcm ? 256 : 65, per_block = adpcm ? 500 : 320;
    const size_t data_size_at = adpcm ? 86 : 56, fact_at = adpcm ? 78 : 48, offset = adpcm ? 90 : 60;
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (adpcm ? "adpcm, " : "gsm, ") << c.name);
      const std::string path = folder + "/note.wav";
      ::unlink(path.c_str());
      if (adpcm)
        write_blocks<FileWriterWAVADPCM>(path, std::vector<ADPCMData>{adpcm_blocks(3)});
      else
        write_blocks<FileWriterWAVGSM>(path, std::vector<GSMData>{gsm_blocks(3)});
      std::string f = read_file(path);
      put32(f, data_size_at, c.data_blocks * block);
      put32(f, fact_at, static_cast<uint32_t>(c.fact_blocks * per_block + c.fact_extra));
      write_file(path, f);

      const int written = adpcm ? write_blocks<FileWriterWAVADPCM>(path, std::vector<ADPCMData>{adpcm_blocks(2)}, true)
                                : write_blocks<FileWriterWAVGSM>(path, std::vector<GSMData>{gsm_blocks(2)}, true);
      EXPECT_EQ(written, 1);
      const std::string g = read_file(path);
      EXPECT_EQ(g.size(), offset + 5 * block);
      EXPECT_EQ(le32(g, data_size_at), 5 * block);
      // Whatever the count said before, it must come out as five whole blocks: 2500 samples for
      // ADPCM and 1600 for GSM.
      EXPECT_EQ(le32(g, fact_at), 5 * per_block);
      // Reading the note back checks that the reader, too, reaches the appended blocks and does
      // not stop at the old count.
      const int64_t length = adpcm ? FileReaderWAVADPCM(u16(path)).length_units() : FileReaderWAVGSM(u16(path)).length_units();
      EXPECT_EQ(length, 5) << "the new blocks play";
    }
  }
}

// Sends 30 pieces through a writer that stays open and checks the header on
// disk after each: its sizes may trail the data by less than half a second
// of audio, and the fact count follows the data size.
template <typename Writer, typename Info, typename Data>
void expect_header_follows(const std::string& path, bool append, const Data& piece, int64_t unit_bytes,
                           double bytes_per_second) {
  BlockSource<Data> source;
  Writer writer(u16(path), append);
  ASSERT_TRUE(writer.is_ok());
  link<Data>(source, &writer);
  for (int i = 0; i < 30; ++i) {
    source.send(piece);
    const std::string f = read_file(path);
    liba::MemoryReader in(f.data(), static_cast<uint32_t>(f.size()));
    Info info;
    ASSERT_TRUE(parse_wav_header(in, info)) << i;
    // unit_bytes turns the writer's own unit into bytes: 1 for PCM, 256 for ADPCM and 65 for GSM.
    const int64_t written = writer.length_units() * unit_bytes;
    const double behind = static_cast<double>(written - static_cast<uint32_t>(info.data_size)) / bytes_per_second;
    EXPECT_GE(behind, 0) << i;
    // The PCM pieces last 0.1 s, 1600 bytes at 16000 bytes a second, so the header may be at most
    // four pieces behind; five would be exactly the half second that is no longer allowed.
    EXPECT_LT(behind, 0.5) << i;
    EXPECT_EQ(le32(f, 4), static_cast<uint32_t>(info.data_offset + info.data_size - 8)) << i;
    // PCM notes carry no fact count here, so the check is compiled for the two coded formats only.
    if constexpr (!std::is_same_v<Info, WAVInfoPCM>) {
      EXPECT_EQ(info.fact_samples, info.data_size / info.block_align * info.samples_per_block) << i;
    }
  }
  EXPECT_TRUE(writer.is_ok());
  link<Data>(source, nullptr);
}

// A recording or an append killed before its writer completes the header
// must not hide what it wrote: the sizes are brought up to date as it goes.
TEST(WavWriter, HeaderSizesFollowTheDataWhileWriting) {
  const std::string folder = make_temp_folder("follow");
  // The second round appends to the files the first one left, so the sizes must also keep up when
  // they start from an existing note.
  for (const bool append : {false, true}) {
    SCOPED_TRACE(append ? "append" : "new note");
    expect_header_follows<FileWriterWAVPCM, WAVInfoPCM>(folder + "/pcm.wav", append, tone(800, 1, 8000), 1, 16000);
    expect_header_follows<FileWriterWAVADPCM, WAVInfoADPCM>(folder + "/adpcm.wav", append, adpcm_blocks(1), 256,
                                                            256 * 8000 / 500.0);
    expect_header_follows<FileWriterWAVGSM, WAVInfoGSM>(folder + "/gsm.wav", append, gsm_blocks(2), 65, 1625);
  }
}

}  // namespace
}  // namespace audio
