/*
 * Builds WAV files in memory, field by field, and parses them into the descriptions for PCM, ADPCM
 * and GSM. Starting from a valid image, a test changes one thing and checks whether the header is
 * still accepted, or which fields and data offset come out. Other tests cut headers short, walk
 * the chunks directly, and write a header to read it back. The parser works on a seekable reader,
 * so most of this needs no files on disk.
 */
#include "recorder/audio/wav_info.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/memory_stream.h"
#include "recorder/audio/wav_reader.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;

// A mono ADPCM file that is valid as it stands; tests change single fields before building it. The
// numbers depend on each other: a block of 256 bytes has a 7-byte header that already holds 2
// samples, and the other 249 bytes hold 2 samples each, so 2 + 498 = 500. The 512 data bytes are
// two blocks, hence 1000 samples in the fact chunk.
struct AdpcmImage {
  uint16_t tag = 2;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t block_align = 256;
  uint16_t bits = 4;
  uint16_t samples_per_block = 500;
  uint16_t coefficient_count = 7;
  // Kept apart from the count above so that a header can claim more pairs than it carries.
  uint16_t pairs_present = 7;  // pairs actually in the fmt chunk
  int64_t fmt_size = -1;       // -1: what the fields need
  uint32_t fact = 1000;
  bool has_fact = true;
  bool fact_after_data = false;
  std::string data = std::string(512, 'x');

  std::string build() const {
    std::string fmt;
    add16(fmt, tag);
    add16(fmt, channels);
    add32(fmt, rate);
    // Average bytes per second: 8000 * 256 / 500 = 4096 for the default image.
    add32(fmt, rate * block_align / samples_per_block);
    add16(fmt, block_align);
    add16(fmt, bits);
    // Size of the extra fields: 2 bytes for samples per block, 2 for the count and 4 per pair, so
    // 32 for 7 pairs. It is a 16-bit field, so with 65535 pairs the product 262144 wraps to 0.
    add16(fmt, static_cast<uint16_t>((coefficient_count + 1) * 4));
    add16(fmt, samples_per_block);
    add16(fmt, coefficient_count);
    // Each pair is two 16-bit values, low half first, so this reads back as 256 and 0.
    for (int i = 0; i < pairs_present; ++i) add32(fmt, 0x00000100);
    std::string f = "RIFF";
    add32(f, 0);
    f += "WAVEfmt ";
    // A forced size changes only what the header declares; the bytes that follow stay the same.
    add32(f, fmt_size < 0 ? static_cast<uint32_t>(fmt.size()) : static_cast<uint32_t>(fmt_size));
    f += fmt;
    std::string fact_chunk = "fact";
    add32(fact_chunk, 4);
    add32(fact_chunk, fact);
    if (has_fact && !fact_after_data) f += fact_chunk;
    f += "data";
    add32(f, static_cast<uint32_t>(data.size()));
    f += data;
    if (has_fact && fact_after_data) f += fact_chunk;
    // The RIFF size leaves out its own 8-byte chunk header. It is filled in last, once the length
    // is known, over the 0 written at the start.
    put32(f, 4, static_cast<uint32_t>(f.size() - 8));
    return f;
  }
};

// A valid GSM file in the same manner: blocks of 65 bytes holding 320 samples, so 130 data bytes
// are two blocks and 640 samples.
struct GsmImage {
  uint32_t rate = 8000;
  uint16_t channels = 1;
  uint16_t block_align = 65;
  uint16_t samples_per_block = 320;
  uint32_t fact = 640;
  bool has_fact = true;
  std::string data = std::string(130, 'g');

  std::string build() const {
    std::string f = "RIFF";
    add32(f, 0);
    f += "WAVEfmt ";
    // 16 bytes of common fields, 2 for the size of the extra fields and 2 for samples per block.
    add32(f, 20);
    add16(f, 0x31);
    add16(f, channels);
    add32(f, rate);
    // 8000 * 65 / 320 bytes per second; it stays at this value also when a test changes the rate.
    add32(f, 1625);
    add16(f, block_align);
    add16(f, 0);
    add16(f, 2);
    add16(f, samples_per_block);
    if (has_fact) {
      f += "fact";
      add32(f, 4);
      add32(f, fact);
    }
    f += "data";
    add32(f, static_cast<uint32_t>(data.size()));
    f += data;
    put32(f, 4, static_cast<uint32_t>(f.size() - 8));
    return f;
  }
};

// Tells whether the bytes are accepted as the given kind of description. Without a target the
// fields go into a local one and are dropped, which suits tests that only want the answer.
template <typename Info>
bool parses(const std::string& bytes, Info* info = nullptr) {
  liba::MemoryReader in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  Info local;
  return parse_wav_header(in, info ? *info : local);
}

TEST(WavInfo, NewDescriptionsStartAtZero) {
  const WAVInfoADPCM adpcm;
  EXPECT_EQ(adpcm.channels, 0);
  EXPECT_EQ(adpcm.data_offset, 0);
  // The exception among the zeros: a block starts out as one sample, so the field can be divided
  // by.
  EXPECT_EQ(adpcm.samples_per_block, 1);
  EXPECT_TRUE(adpcm.coefficients.empty());
  const WAVInfoGSM gsm;
  EXPECT_EQ(gsm.samples_per_block, 1);
  EXPECT_EQ(gsm.fact_samples, 0);
}

TEST(WavInfo, PcmWithAnExtraSizeFieldIsRead) {
  WAVInfoPCM info;
  ASSERT_TRUE(parses(pcm_file("abcd", 1, 16, 8000, 18), &info));
  EXPECT_EQ(info.fmt_size, 18);
  // 12 bytes of RIFF header, 8 + 18 of fmt chunk and 8 of data chunk header make 46, 2 more than
  // with the plain 16-byte fmt chunk.
  EXPECT_EQ(info.data_offset, 46);
  EXPECT_EQ(info.data_size, 4);
}

// A chunk of odd size is followed by a pad byte, though some writers leave it
// out and others write a printable one; whether a chunk header follows the
// pad byte tells which.
TEST(WavInfo, ChunksBeforeDataAreSkippedByTheirSize) {
  const struct {
    const char* name;
    std::string pad;
  } cases[] = {{"pad byte 0", std::string(1, '\0')}, {"printable pad byte", "x"}, {"no pad byte", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string f = pcm_file("abcd");
    // With a 16-byte fmt chunk the data chunk starts at byte 36. It is taken off and put back
    // behind the odd-sized LIST chunk.
    const std::string data_chunk = f.substr(36);
    f.resize(36);
    f += "LIST";
    add32(f, 3);
    f += "xyz" + c.pad;
    f += data_chunk;
    WAVInfoPCM info;
    ASSERT_TRUE(parses(f, &info));
    // The LIST chunk takes 8 + 3 = 11 bytes, plus the pad byte if there is one; with the data
    // chunk's own header the samples start at 56 with a pad byte and at 55 without.
    EXPECT_EQ(info.data_offset, static_cast<int32_t>(36 + 11 + c.pad.size() + 8));
    EXPECT_EQ(info.data_size, 4);
    if (!c.pad.empty() && have_sox()) {
      // sox, the reference for padded files, reads the same two samples.
      const std::string path = sonalin_test::make_temp_folder("wav-pad") + "/pad.wav";
      sonalin_test::write_file(path, f);
      EXPECT_EQ(tool_output("sox --i -s " + path), "2");
    }
  }
}

// Other programs put chunks before "fmt " (JUNK to reserve room, bext for
// broadcast data, LIST for tags) and write PCM in the extensible layout.
TEST(WavInfo, ForeignLayoutsAreRead) {
  std::string before_fmt = pcm_file("abcd");
  std::string chunks = "JUNK";
  add32(chunks, 5);
  // The length is given because the text ends in a zero byte, the pad after the 5 content bytes,
  // which would otherwise be lost.
  chunks += std::string("\1\2\3\4\5\0", 6);
  chunks += "bext";
  add32(chunks, 2);
  chunks += "..";
  // Byte 12 lies right after "WAVE", so the parser meets both chunks before "fmt ".
  before_fmt.insert(12, chunks);
  WAVInfoPCM info;
  ASSERT_TRUE(parses(before_fmt, &info));
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.data_offset, 44 + static_cast<int32_t>(chunks.size()));

  WAVInfoPCM extensible;
  ASSERT_TRUE(parses(extensible_file("abcdef", 0x0001), &extensible));
  // The tag keeps the extensible value, although the format inside it is PCM; code that looks for
  // tag 1 alone would miss such files.
  EXPECT_EQ(extensible.format_tag, 0xFFFE);
  EXPECT_EQ(extensible.channels, 2);
  EXPECT_EQ(extensible.bits_per_sample, 24);
  // 2 channels of 24 bits are 6 bytes, so the six data bytes are one frame.
  EXPECT_EQ(extensible.block_align, 6);
  EXPECT_EQ(extensible.data_size, 6);
}

TEST(WavInfo, AdpcmFieldsAreRead) {
  WAVInfoADPCM info;
  ASSERT_TRUE(parses(AdpcmImage{}.build(), &info));
  EXPECT_EQ(info.samples_per_block, 500);
  EXPECT_EQ(info.coefficient_count, 7);
  EXPECT_EQ(info.coefficients.size(), 7u);
  EXPECT_EQ(info.coefficients[0], (WAVInfoADPCM::Coefficients{256, 0}));
  EXPECT_EQ(info.fact_samples, 1000);
  // 12 for the RIFF header, 8 + 50 for fmt, 12 for fact and 8 for the data chunk header.
  EXPECT_EQ(info.data_offset, 90);
}

// Which of the three descriptions accept a header; the cases the format
// rules name, the broken sizes a file can carry, and headers cut short.
TEST(WavInfo, AcceptedHeaders) {
  // Applies one change to a fresh valid image, so a refusal can be traced to that change.
  auto adpcm = [](auto change) {
    AdpcmImage image;
    change(image);
    return image.build();
  };
  auto gsm = [](auto change) {
    GsmImage image;
    change(image);
    return image.build();
  };
  std::string negative_chunk = pcm_file("abcd");
  negative_chunk.insert(36, std::string("JUNK\xF8\xFF\xFF\xFF", 8));  // size -8: would loop back onto itself
  std::string huge_chunk = pcm_file("abcd");
  // The largest positive 32-bit size: added to a position it exceeds the signed range, so it has
  // to be refused without the sum wrapping round.
  huge_chunk.insert(36, std::string("JUNK\xFF\xFF\xFF\x7F", 8));
  std::string huge_fmt = pcm_file("abcd");
  // Byte 16 holds the size of the fmt chunk; as a signed number this value is -16.
  put32(huge_fmt, 16, 0xFFFFFFF0);
  std::string short_fmt = pcm_file("abcd");
  // 14 bytes end just before the bits per sample, which PCM needs.
  put32(short_fmt, 16, 14);
  auto pcm_fields = [](auto change) {
    std::string f = pcm_file("abcd");
    change(f);
    return f;
  };
  std::string no_data = pcm_file("");
  // Cut right behind the fmt chunk, so not even the header of a data chunk is left.
  no_data.resize(36);
  std::string rifx = pcm_file("ab");
  rifx[3] = 'X';

  // At most one of the three is true in a row: a file is accepted by its own kind of description
  // or by none. The samples per block must match the block: in stereo two 7-byte headers leave 242
  // of 256 bytes, giving 2 + 242 = 244 samples per channel, so the mono value 500 is refused
  // there. A missing or late fact chunk does not matter.
  struct Case {
    const char* name;
    std::string bytes;
    bool pcm, adpcm, gsm;
  } cases[] = {
      {"pcm", pcm_file("abcd"), true, false, false},
      {"pcm 8-bit stereo", pcm_file("abcd", 2, 8, 22050), true, false, false},
      {"pcm without data chunk", no_data, false, false, false},
      {"pcm with a chunk of negative size", negative_chunk, false, false, false},
      {"pcm with a chunk past the end", huge_chunk, false, false, false},
      {"pcm with a huge fmt size", huge_fmt, false, false, false},
      {"pcm with a fmt chunk too short", short_fmt, false, false, false},
      {"pcm 0 channels", pcm_fields([](std::string& f) { put16(f, 22, 0); }), false, false, false},
      {"pcm 0 bits", pcm_fields([](std::string& f) { put16(f, 34, 0); }), false, false, false},
      {"pcm block align 0", pcm_fields([](std::string& f) { put16(f, 32, 0); }), false, false, false},
      {"pcm block align not a frame", pcm_fields([](std::string& f) { put16(f, 32, 4); }), false, false, false},
      {"pcm rate 0", pcm_fields([](std::string& f) { put32(f, 24, 0); }), false, false, false},
      {"pcm rate above 2^31-1", pcm_fields([](std::string& f) { put32(f, 24, 0xFFFFFFFF); }), false, false, false},
      {"pcm extensible", extensible_file("abcdef", 0x0001), true, false, false},
      {"extensible float", extensible_file("abcdef", 0x0003), false, false, false},
      {"not RIFF", rifx, false, false, false},
      {"empty", "", false, false, false},
      {"adpcm", adpcm([](AdpcmImage&) {}), false, true, false},
      {"adpcm stereo", adpcm([](AdpcmImage& i) { i.channels = 2, i.samples_per_block = 244; }), false, true, false},
      {"adpcm samples per block not the block's", adpcm([](AdpcmImage& i) { i.samples_per_block = 2036; }), false,
       false, false},
      {"adpcm stereo with the mono samples per block", adpcm([](AdpcmImage& i) { i.channels = 2; }), false, false,
       false},
      {"adpcm block smaller than its header", adpcm([](AdpcmImage& i) { i.block_align = 6, i.samples_per_block = 2; }),
       false, false, false},
      {"adpcm rate 0", adpcm([](AdpcmImage& i) { i.rate = 0; }), false, false, false},
      {"adpcm without fact", adpcm([](AdpcmImage& i) { i.has_fact = false; }), false, true, false},
      {"adpcm three channels", adpcm([](AdpcmImage& i) { i.channels = 3; }), false, false, false},
      {"adpcm 8 bits", adpcm([](AdpcmImage& i) { i.bits = 8; }), false, false, false},
      {"adpcm 6 coefficients", adpcm([](AdpcmImage& i) { i.coefficient_count = i.pairs_present = 6; }), false,
       false, false},
      {"adpcm 65535 coefficients claimed", adpcm([](AdpcmImage& i) { i.coefficient_count = 65535; }), false, false,
       false},
      {"adpcm 65535 coefficients present",
       adpcm([](AdpcmImage& i) { i.coefficient_count = i.pairs_present = 65535; }), false, false, false},
      {"adpcm fmt chunk shorter than its table", adpcm([](AdpcmImage& i) { i.fmt_size = 30; }), false, false,
       false},
      {"adpcm fact after data", adpcm([](AdpcmImage& i) { i.fact_after_data = true; }), false, true, false},
      {"gsm", gsm([](GsmImage&) {}), false, false, true},
      {"gsm without fact", gsm([](GsmImage& i) { i.has_fact = false; }), false, false, true},
      {"gsm at 11025 Hz", gsm([](GsmImage& i) { i.rate = 11025; }), false, false, false},
      {"gsm stereo", gsm([](GsmImage& i) { i.channels = 2; }), false, false, false},
      {"gsm 160 samples per block", gsm([](GsmImage& i) { i.samples_per_block = 160; }), false, false, false},
      {"gsm block align 64", gsm([](GsmImage& i) { i.block_align = 64; }), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parses<WAVInfoPCM>(c.bytes), c.pcm) << c.name;
    EXPECT_EQ(parses<WAVInfoADPCM>(c.bytes), c.adpcm) << c.name;
    EXPECT_EQ(parses<WAVInfoGSM>(c.bytes), c.gsm) << c.name;
  }
}

TEST(WavInfo, EveryHeaderCutShortIsRefused) {
  const std::pair<std::string, int> files[] = {
      {pcm_file("abcd"), 0}, {AdpcmImage{}.build(), 1}, {GsmImage{}.build(), 2}};
  for (const auto& [bytes, kind] : files) {
    WAVInfoPCM pcm;
    WAVInfoADPCM adpcm;
    WAVInfoGSM gsm;
    // The casts give the branches a common type; through the base pointer one loop serves all
    // three kinds.
    WAVInfo* info = kind == 0 ? static_cast<WAVInfo*>(&pcm) : kind == 1 ? static_cast<WAVInfo*>(&adpcm) : &gsm;
    ASSERT_TRUE(parses(bytes, info));
    // Copied before the loop, since the same description is handed to the parser again on each
    // pass.
    const size_t header = static_cast<size_t>(info->data_offset);
    for (size_t n = 0; n < header; ++n) {
      liba::MemoryReader in(bytes.data(), static_cast<uint32_t>(n));
      // The description still holds the fields of the good parse, so this also shows that old
      // values do not make a cut header pass.
      EXPECT_FALSE(parse_wav_header(in, *info)) << kind << " cut at " << n;
    }
  }
}

TEST(WavInfo, ChunkSearchStopsAtTheEnd) {
  std::string chunks;
  for (int i = 0; i < 3; ++i) {
    chunks += "abcd";
    add32(chunks, 2);
    chunks += "..";
  }
  liba::MemoryReader in(chunks.data(), static_cast<uint32_t>(chunks.size()));
  int32_t size = -1;
  EXPECT_FALSE(find_chunk(in, "data", &size));
  // The failed search has moved the reader, so it must go back to the start before the next one.
  ASSERT_TRUE(in.seek(0));
  EXPECT_TRUE(find_chunk(in, "abcd", &size));
  EXPECT_EQ(size, 2);
  // A found chunk leaves the reader behind the 8-byte chunk header, at the first byte of the
  // content.
  EXPECT_EQ(in.tell(), 8u);
}

TEST(WavInfo, WrittenHeaderParsesBack) {
  WAVInfoADPCM written;
  written.channels = 2;
  written.sample_rate = 11025;
  written.format_tag = 2;
  written.bits_per_sample = 4;
  written.block_align = 512;
  // For 2 channels and 512 bytes: 2 + (512 - 14) = 500. Other values would be refused when the
  // header is read back.
  written.samples_per_block = 500;
  written.coefficients = WAVInfoADPCM::standard_coefficients();
  // 18 bytes up to the extra size, 4 for samples per block and the count, and 7 * 4 for the pairs.
  written.fmt_size = 50;
  written.fact_samples = 1234;
  written.data_size = 0;

  // A seekable writer in memory. It keeps a position apart from the length, so a write can also
  // replace bytes already there.
  struct Sink : liba::ResourceWriter {
    std::string bytes;
    uint32_t at = 0;
    uint32_t write(const void* source, uint32_t n) override {
      // Grows only when the write reaches past the end; the replacement has the same length as
      // what it covers, so bytes behind it stay where they are.
      if (bytes.size() < at + n) bytes.resize(at + n);
      bytes.replace(at, n, static_cast<const char*>(source), n);
      at += n;
      return n;
    }
    uint32_t size() override { return static_cast<uint32_t>(bytes.size()); }
    bool seek(uint32_t p) override { return (at = p), true; }
    uint32_t tell() override { return at; }
  } sink;
  ASSERT_TRUE(write_wav_header(sink, written));
  // The header alone, ending with the data chunk's size field, as no data was written.
  EXPECT_EQ(sink.bytes.size(), 90u);
  WAVInfoADPCM read;
  ASSERT_TRUE(parses(sink.bytes, &read));
  EXPECT_EQ(read.channels, 2);
  EXPECT_EQ(read.sample_rate, 11025);
  EXPECT_EQ(read.block_align, 512);
  EXPECT_EQ(read.samples_per_block, 500);
  EXPECT_EQ(read.coefficients, WAVInfoADPCM::standard_coefficients());
  EXPECT_EQ(read.fact_samples, 1234);
  EXPECT_EQ(read.data_offset, 90);
}

}  // namespace
}  // namespace audio
