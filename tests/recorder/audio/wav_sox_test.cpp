// The WAV files the system writes, checked against the reference tools, and
// the files the reference tools write, read by the system.

#include <gtest/gtest.h>

#include <cmath>

#include "recorder/audio/wav_reader.h"
#include "recorder/audio/wav_writer.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;

std::string bytes_of(const SharedBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.data()), buffer.length());
}

// A tone in any of the PCM formats the writer takes.
PCMData tone_in(int32_t frames, int32_t channels, int32_t bits, int32_t rate, int32_t first) {
  // The parameter first is the frame the block starts at, so successive blocks continue the same
  // sine without a jump. 8-bit samples are unsigned around 128 (28 to 228), 16-bit ones signed
  // around 0; all channels get the same value.
  std::string bytes;
  for (int32_t f = 0; f < frames; ++f) {
    const double v = std::sin(2 * M_PI * 440.0 * (first + f) / rate);
    for (int32_t c = 0; c < channels; ++c) {
      if (bits == 8) {
        bytes += static_cast<char>(static_cast<uint8_t>(128 + 100 * v));
      } else {
        char s[2];
        platform::store_sample16(s, static_cast<int16_t>(12000 * v));
        bytes.append(s, 2);
      }
    }
  }
  return raw_pcm(bytes, channels, bits, rate);
}

// The path is put between single quotes and must not contain one. A failing tool gives an empty
// text, on which the std::stoi calls below throw.
std::string sox_info(const std::string& option, const std::string& path) {
  return tool_output("sox --i " + option + " '" + path + "'");
}

TEST(WavSox, PcmNoteIsReadBackAndTheToolsAgree) {
  struct Case {
    // 12345 frames of 8-bit mono make an odd number of data bytes, which must not be reported as
    // 12346; 7 frames are far less than one 4410-frame block.
    int32_t channels, bits, rate, frames;
  } cases[] = {{1, 16, 22050, 55125}, {2, 16, 44100, 44100}, {1, 8, 8000, 12345}, {1, 16, 8000, 7}};
  for (const Case& c : cases) {
    const std::string path = make_temp_folder("sox") + "/note.wav";
    std::string written;
    int64_t length;
    {
      // The scope ends the writer before the file is opened for reading. The source outlives the
      // writer, so the link is cleared first.
      BlockSource<PCMData> source;
      FileWriterWAVPCM writer(u16(path));
      link<PCMData>(source, &writer);
      for (int32_t at = 0; at < c.frames; at += 4410) {
        const PCMData block = tone_in(std::min(4410, c.frames - at), c.channels, c.bits, c.rate, at);
        written += bytes_of(block.samples);
        source.send(block);
      }
      length = writer.length_units();
      EXPECT_TRUE(writer.is_ok());
      link<PCMData>(source, nullptr);
    }
    const int64_t frame = c.channels * c.bits / 8;
    EXPECT_EQ(length, c.frames * frame);

    FileReaderWAVPCM reader(u16(path));
    ASSERT_TRUE(reader.is_valid()) << c.rate;
    EXPECT_EQ(reader.channels(), c.channels);
    EXPECT_EQ(reader.bits_per_sample(), c.bits);
    EXPECT_EQ(reader.sample_rate(), c.rate);
    EXPECT_EQ(reader.length_units(), length);
    EXPECT_DOUBLE_EQ(reader.duration(), static_cast<double>(c.frames) / c.rate);
    std::string read;
    // Steps of 1000 frames do not line up with the 4410 written, so the match cannot depend on
    // equal block borders.
    for (PCMData b = reader.get_data(1000); !b.empty(); b = reader.get_data(1000)) read += bytes_of(b.samples);
    EXPECT_EQ(read, written);

    if (!have_sox()) {
      // A message instead of GTEST_SKIP, which would leave the test and drop the cases and checks
      // that need no sox.
      std::printf("sox not installed: the sox check is skipped\n");
    } else {
      EXPECT_EQ(sox_info("-c", path), std::to_string(c.channels));
      EXPECT_EQ(sox_info("-r", path), std::to_string(c.rate));
      EXPECT_EQ(sox_info("-b", path), std::to_string(c.bits));
      EXPECT_EQ(sox_info("-s", path), std::to_string(c.frames));
    }
    if (!sonalin_test::have_tool("ffprobe")) {
      std::printf("ffprobe not installed: the ffprobe check is skipped\n");
    } else {
      // ffprobe prints the fields in its own order, not the order asked for, so the expected text
      // starts with sample_rate.
      EXPECT_EQ(tool_output("ffprobe -v error -select_streams a:0 -show_entries "
                            "stream=channels,sample_rate,bits_per_sample,duration_ts -of default=nw=1 '" +
                            path + "'"),
                "sample_rate=" + std::to_string(c.rate) + "\nchannels=" + std::to_string(c.channels) +
                    "\nbits_per_sample=" + std::to_string(c.bits) + "\nduration_ts=" + std::to_string(c.frames));
    }
  }
}

// Coded files made by sox from a 440 Hz tone.
struct SoxFile {
  const char* name;
  int channels;
  int rate;
  // Goes into the command unquoted, so it can carry further options, as in "signed-integer -b 16".
  const char* encoding;
};

std::string make_sox_file(const SoxFile& s, const std::string& folder) {
  const std::string pcm = folder + "/" + s.name + "-pcm.wav";
  const std::string coded = folder + "/" + s.name + ".wav";
  // sox makes one second of tone as PCM, then codes it. One second means that the samples per
  // channel equal the rate, which the ADPCM test counts on. A failure is reported, but the path is
  // still returned.
  const std::string make = "sox -n -r " + std::to_string(s.rate) + " -c " + std::to_string(s.channels) + " '" + pcm +
                           "' synth 1 sine 440 && sox '" + pcm + "' -e " + s.encoding + " '" + coded + "'";
  EXPECT_EQ(sonalin_test::run_command(make + " 2>&1"), 0) << make;
  return coded;
}

const SoxFile adpcm_files[] = {
    {"adpcm-mono", 1, 8000, "ms-adpcm"},
    {"adpcm-stereo", 2, 8000, "ms-adpcm"},
    {"adpcm-stereo-22k", 2, 22050, "ms-adpcm"},
};

// The decoded samples of a file, as sox decodes them.
std::string sox_decoded(const std::string& path) {
  // The output is raw signed 16-bit samples without a header, so its size is samples times
  // channels times 2, whatever the width in the file.
  std::string out;
  EXPECT_EQ(sonalin_test::run_command("sox '" + path + "' -t s16 - 2>/dev/null", &out), 0) << path;
  return out;
}

TEST(WavSox, SoxAdpcmFilesAreAcceptedAndOurWriterRebuildsThem) {
  if (!have_sox()) GTEST_SKIP() << "sox not installed";
  for (const SoxFile& s : adpcm_files) {
    const std::string folder = make_temp_folder("sox");
    const std::string path = make_sox_file(s, folder);
    const std::string file = read_file(path);
    const int samples = std::stoi(sox_info("-s", path));

    FileReaderWAVADPCM reader(u16(path));
    ASSERT_TRUE(reader.is_valid()) << s.name;
    const auto& info = static_cast<const WAVInfoADPCM&>(reader.format());
    // Byte 32 is the block align field: 12 bytes of RIFF header, 8 of chunk header and 12 into
    // fmt.
    EXPECT_EQ(info.block_align, le16(file, 32)) << s.name;
    EXPECT_EQ(reader.channels(), s.channels) << s.name;
    EXPECT_EQ(reader.sample_rate(), s.rate) << s.name;
    EXPECT_EQ(reader.bits_per_sample(), 4) << s.name;
    // Each channel spends 7 bytes of a block on a header that already holds two samples; the rest
    // are 4-bit samples. A mono block of 256 bytes gives 249 * 8 / 4 + 2 = 500.
    EXPECT_EQ(info.samples_per_block, (info.block_align - 7 * s.channels) * 8 / (4 * s.channels) + 2) << s.name;
    // sox counts the samples truly recorded and pads the last block; that
    // block still holds the end of the sound and counts.
    EXPECT_EQ(info.fact_samples, s.rate) << s.name;
    // Rounds up: with 500 samples a block, 22050 samples need 45 blocks, the last one partly used.
    const int64_t blocks = (s.rate + info.samples_per_block - 1) / info.samples_per_block;
    EXPECT_EQ(reader.length_units(), blocks) << s.name;
    EXPECT_EQ(blocks * info.block_align, info.data_size) << s.name;
    EXPECT_EQ(samples, (info.data_size / info.block_align) * info.samples_per_block) << s.name;

    // The raw blocks, pushed through our writer, make a file sox decodes to
    // the same samples.
    const std::string ours = folder + "/ours.wav";
    {
      FileWriterWAVADPCM writer(u16(ours));
      link<ADPCMData>(reader, &writer);
      reader.copy_units(reader.length_units());
      EXPECT_EQ(writer.length_units(), blocks) << s.name;
      link<ADPCMData>(reader, nullptr);
    }
    EXPECT_EQ(sox_info("-e", ours), "MS ADPCM") << s.name;
    EXPECT_EQ(sox_info("-c", ours), std::to_string(s.channels)) << s.name;
    EXPECT_EQ(sox_info("-r", ours), std::to_string(s.rate)) << s.name;
    EXPECT_EQ(sox_info("-s", ours), std::to_string(blocks * info.samples_per_block)) << s.name;
    const std::string decoded = sox_decoded(ours);
    const std::string reference = sox_decoded(path);
    EXPECT_EQ(decoded.size(), static_cast<size_t>(blocks * info.samples_per_block * s.channels * 2)) << s.name;
    // Compares over the length of our output, which the line above pins to whole blocks; a shorter
    // reference still fails. EXPECT_TRUE keeps the binary samples out of the failure message.
    EXPECT_TRUE(reference.compare(0, decoded.size(), decoded) == 0) << s.name << ": decoded samples differ";
    // Our header is 90 bytes, with the data size at 86. The RIFF size leaves out the first 8
    // bytes, so it is the data size plus 82.
    EXPECT_EQ(le32(read_file(ours), 4), le32(read_file(ours), 86) + 82) << s.name;
  }
}

TEST(WavSox, SoxGsmFileIsAcceptedAndOurWriterRebuildsIt) {
  if (!have_sox()) GTEST_SKIP() << "sox not installed";
  const std::string folder = make_temp_folder("sox");
  const std::string path = make_sox_file({"gsm", 1, 8000, "gsm-full-rate"}, folder);
  const int samples = std::stoi(sox_info("-s", path));

  FileReaderWAVGSM reader(u16(path));
  ASSERT_TRUE(reader.is_valid());
  EXPECT_EQ(reader.format().block_align, 65);
  EXPECT_EQ(reader.channels(), 1);
  EXPECT_EQ(reader.sample_rate(), 8000);
  EXPECT_EQ(reader.length_units(), samples / 320);

  const std::string ours = folder + "/ours.wav";
  {
    FileWriterWAVGSM writer(u16(ours));
    link<GSMData>(reader, &writer);
    // Copying by seconds covers that conversion too: 25 blocks are 1.0 s, which must turn back
    // into 25 and not be cut to 24.
    reader.copy_seconds(reader.duration());
    EXPECT_EQ(writer.length_units(), samples / 320);
    link<GSMData>(reader, nullptr);
  }
  EXPECT_EQ(sox_info("-e", ours), "GSM");
  EXPECT_EQ(sox_info("-r", ours), "8000");
  EXPECT_EQ(sox_info("-s", ours), std::to_string(samples));
  const std::string decoded = sox_decoded(ours);
  EXPECT_EQ(decoded.size(), static_cast<size_t>(samples) * 2);
  EXPECT_TRUE(decoded == sox_decoded(path)) << "decoded samples differ";
}

TEST(WavSox, NotesWeExtendStayReadableBySox) {
  if (!have_sox()) GTEST_SKIP() << "sox not installed";
  const std::string folder = make_temp_folder("sox");
  const std::string path = make_sox_file({"gsm", 1, 8000, "gsm-full-rate"}, folder);
  const int samples = std::stoi(sox_info("-s", path));
  {
    // Extend the note by its own first ten blocks.
    FileReaderWAVGSM reader(u16(path));
    // Read before the writer opens the same file, so head holds blocks as sox wrote them.
    const GSMData head = reader.get_data(10);
    // With true the writer goes on with the existing file; sox must then find 10 * 320 = 3200 more
    // samples, and the RIFF size must have grown to match.
    FileWriterWAVGSM writer(u16(path), true);
    ASSERT_TRUE(writer.is_ok());
    BlockSource<GSMData> source;
    link<GSMData>(source, &writer);
    source.send(head);
    link<GSMData>(source, nullptr);
  }
  EXPECT_EQ(sox_info("-s", path), std::to_string(samples + 3200));
  const std::string f = read_file(path);
  EXPECT_EQ(le32(f, 4), f.size() - 8);
}

// Where the chunk with the identifier starts in a file image (its 8-byte
// header), walking the chunks as RIFF lays them out; npos when missing.
size_t chunk_at(const std::string& f, const std::string& wanted) {
  // Starts behind the 12 bytes of RIFF, size and WAVE. Each step covers the header, the data and a
  // pad byte for odd sizes: a size of 5 moves on by 14. Without the pad, the identifiers after an
  // odd chunk would be read one byte off.
  for (size_t at = 12; at + 8 <= f.size(); at += 8 + le32(f, at + 4) + (le32(f, at + 4) & 1))
    if (id(f, at) == wanted) return at;
  return std::string::npos;
}

std::string without_chunk(std::string f, const std::string& wanted) {
  // The chunk must be present, as erase throws on npos, and of even size, as a pad byte would stay
  // behind. For fact, 12 bytes go. The RIFF size keeps its old value.
  const size_t at = chunk_at(f, wanted);
  return f.erase(at, 8 + le32(f, at + 4));
}

std::string with_fact(std::string f, uint32_t count) {
  put32(f, chunk_at(f, "fact") + 8, count);
  return f;
}

std::string with_data_size(std::string f, uint32_t size) {
  put32(f, chunk_at(f, "data") + 4, size);
  return f;
}

// A chunk of odd size, with its pad byte, put before the chunk `before`.
std::string with_chunk_before(std::string f, const std::string& before, const std::string& chunk_id) {
  std::string chunk = chunk_id;
  // The size says 5 while 6 bytes follow, since the pad byte is not counted. The explicit length
  // in the next line keeps the zero that a plain literal would drop.
  add32(chunk, 5);
  chunk += std::string("abcde\0", 6);
  return f.insert(chunk_at(f, before), chunk);
}

// Samples per channel our readers find in a file (whichever reader takes it).
int64_t our_samples(const std::string& path) {
  // Units differ by reader: PCM bytes are divided by the frame size, ADPCM blocks multiplied by
  // the samples in a block, GSM blocks by 320. -1 means that none took the file, and cannot match
  // a count from sox.
  FileReaderWAVPCM pcm(u16(path));
  if (pcm.is_valid()) return pcm.length_units() / pcm.format().block_align;
  FileReaderWAVADPCM adpcm(u16(path));
  if (adpcm.is_valid())
    return adpcm.length_units() * static_cast<const WAVInfoADPCM&>(adpcm.format()).samples_per_block;
  FileReaderWAVGSM gsm(u16(path));
  return gsm.is_valid() ? gsm.length_units() * 320 : -1;
}

// Files that other programs write, or that were damaged, are as long for us
// as sox plays them.
TEST(WavSox, ForeignAndDamagedFilesAreAsLongAsSoxPlaysThem) {
  if (!have_sox()) GTEST_SKIP() << "sox not installed";
  const std::string folder = make_temp_folder("sox");
  const std::string adpcm = read_file(make_sox_file({"adpcm", 1, 8000, "ms-adpcm"}, folder));
  const std::string gsm = read_file(make_sox_file({"gsm", 1, 8000, "gsm-full-rate"}, folder));
  const std::string pcm = read_file(make_sox_file({"pcm", 2, 8000, "signed-integer -b 16"}, folder));
  const std::string extensible = read_file(make_sox_file({"pcm24", 2, 8000, "signed-integer -b 24"}, folder));
  // Stops here if the tag differs, because the extensible row would then not test that layout.
  ASSERT_EQ(le16(extensible, 20), 0xFFFE) << "sox writes 24-bit PCM in the extensible layout";
  std::string fact_after_data = without_chunk(adpcm, "fact");
  // 12 bytes are the fact chunk's header and count. Placed last, it is found only by a reader that
  // goes on past the data.
  fact_after_data += adpcm.substr(chunk_at(adpcm, "fact"), 12);

  // 0xFFFFFFF0 is -16 as a signed count, and 1000000 samples are far more than the blocks of one
  // second hold.
  struct Case {
    const char* name;
    std::string bytes;
    int channels;
  } cases[] = {
      {"adpcm without fact", without_chunk(adpcm, "fact"), 1},
      {"adpcm fact 0", with_fact(adpcm, 0), 1},
      {"adpcm negative fact", with_fact(adpcm, 0xFFFFFFF0), 1},
      {"adpcm fact beyond the blocks", with_fact(adpcm, 1000000), 1},
      {"adpcm fact after the data", fact_after_data, 1},
      {"adpcm data size beyond the file", with_data_size(adpcm, 0x7FFFFFF0), 1},
      {"gsm without fact", without_chunk(gsm, "fact"), 1},
      {"gsm fact 0", with_fact(gsm, 0), 1},
      {"pcm data size beyond the file", with_data_size(pcm, 0x7FFFFFF0), 2},
      {"pcm with an odd chunk and its pad byte", with_chunk_before(pcm, "data", "LIST"), 2},
      {"pcm with a chunk before fmt", with_chunk_before(pcm, "fmt ", "JUNK"), 2},
      {"pcm extensible", extensible, 2},
  };
  for (const Case& c : cases) {
    const std::string path = folder + "/case.wav";
    sonalin_test::write_file(path, c.bytes);
    const int64_t sox = static_cast<int64_t>(sox_decoded(path).size() / 2 / c.channels);
    // Guards the comparison below: if sox decoded nothing, a reader that also found 0 samples
    // would pass.
    EXPECT_GT(sox, 0) << c.name;
    EXPECT_EQ(our_samples(path), sox) << c.name;
  }
}

}  // namespace
}  // namespace audio
