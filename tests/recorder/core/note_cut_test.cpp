/*
 * Exercises cut_note, which shortens a note file in place, on real files that sox and lame encode
 * from one generated tone. Each test cuts a file at a position and compares the remaining bytes
 * with the ones before the cut. It then reopens WAV results through the player's own header parser
 * and play chain, so the header has to agree with the data. Expected MP3 cuts come from the frame
 * positions the player's reader reports, and files that cannot be cut must come back unchanged.
 */
#include "recorder/core/note_cut.h"

#include <gtest/gtest.h>

#include <string>

#include "base/file.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/wav_info.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/support/test_environment.h"

namespace {

using audio::reference::in_quotes;
using audio::wav_test::le32;
using platform::from_utf8;
using sonalin_test::read_file;
using sonalin_test::write_file;

class NoteCut : public testing::Test {
 protected:
  // GTEST_SKIP returns from here and the test body does not run. The tone is two seconds of 8000
  // Hz mono 16-bit sound: 16000 frames, 32000 bytes of data.
  void SetUp() override {
    if (!sonalin_test::have_tool("sox")) GTEST_SKIP() << "sox is not installed";
    folder_ = sonalin_test::make_temp_folder("cut");
    tone_ = folder_ + "/tone.wav";
    ASSERT_EQ(sonalin_test::run_command("sox -n -r 8000 -c 1 -b 16 " + in_quotes(tone_) + " synth 2 sine 440"), 0);
  }
  // The options stand between input and output, so sox applies them to the file it writes; the
  // container follows from the extension in the name.
  std::string made(const std::string& name, const std::string& options) {
    const std::string path = folder_ + "/" + name;
    EXPECT_EQ(sonalin_test::run_command("sox " + in_quotes(tone_) + " " + options + " " + in_quotes(path)), 0);
    return path;
  }
  std::string folder_, tone_;
};

TEST_F(NoteCut, AWavNoteIsCutOnAWholeUnitWithItsHeaderRepaired) {
  struct Case {
    const char* name;
    std::string options;
    // A unit is a byte for PCM and a whole block for the compressed formats. With four-byte stereo
    // frames, 8003 falls three bytes into a frame and goes back to 8000.
    int64_t position;   // reader units
    int64_t kept_units;
  } cases[] = {
      {"pcm.wav", "", 8001, 8000},                      // bytes: cut back to a whole frame
      {"stereo.wav", "-c 2", 8003, 8000},               // four-byte frames
      {"pcm-end.wav", "", 1 << 30, 32000},              // past the end: all of it
      {"adpcm.wav", "-e ms-adpcm", 10, 10},             // blocks
      {"gsm.wav", "-e gsm-full-rate", 7, 7},            // blocks of 65 bytes
      {"zero.wav", "-e ms-adpcm", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = made(c.name, c.options);
    const std::string before = read_file(path);
    ASSERT_TRUE(cut_note(from_utf8(path), c.position));
    const std::string after = read_file(path);

    os::File file(from_utf8(path), os::File::read_mode);
    audio::WAVInfo info;
    ASSERT_TRUE(audio::parse_wav_header(file, info));
    // Only the compressed cases carry "-e" in their options; their units are turned into bytes by
    // the block size read from the header after the cut.
    const int64_t unit = c.options.find("-e") == std::string::npos ? 1 : info.block_align;
    // For GSM this is 7 * 65 = 455 bytes after the header. The file must end exactly there, so an
    // odd data length gets no pad byte.
    const size_t end = static_cast<size_t>(info.data_offset + c.kept_units * unit);
    EXPECT_EQ(after.size(), end);
    EXPECT_EQ(after.substr(info.data_offset), before.substr(info.data_offset, end - info.data_offset));
    EXPECT_EQ(static_cast<size_t>(info.data_size), end - info.data_offset);
    // The RIFF size field at offset 4 does not count the eight bytes of the chunk id and the field
    // itself.
    EXPECT_EQ(le32(after, 4), after.size() - 8);
    const std::unique_ptr<audio::PlayChain> chain = audio::make_play_chain(from_utf8(path));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->reader().length_units(), c.kept_units);
    if (c.options.find("-e") != std::string::npos) {
      // The fact chunk counts the samples of the blocks kept.
      const size_t fact = after.find("fact");
      ASSERT_NE(fact, std::string::npos);
      // The sample count follows the chunk's four-byte id and four-byte size. Adding 0.5 rounds
      // the duration, a floating-point number, to the nearest sample.
      EXPECT_EQ(le32(after, fact + 8), static_cast<uint32_t>(chain->reader().duration() * 8000 + 0.5));
    }
    if (c.kept_units == 0) continue;
    std::string said;
    // sox prints both statistics and warnings on stderr, so it is redirected for the output to
    // reach said.
    EXPECT_EQ(sonalin_test::run_command("sox " + in_quotes(path) + " -n stat 2>&1", &said), 0);
    EXPECT_EQ(said.find("WARN"), std::string::npos) << "sox reads the header as consistent: " << said;
  }
}

TEST_F(NoteCut, AnMP3IsCutAtTheStartOfAFrameAfterItsTagsAndKeepsItsTitle) {
  if (!sonalin_test::have_tool("lame")) GTEST_SKIP() << "lame is not installed";
  const std::string plain = folder_ + "/plain.mp3", tagged = folder_ + "/tagged.mp3";
  ASSERT_EQ(sonalin_test::run_command("lame --quiet -b 32 " + in_quotes(tone_) + " " + in_quotes(plain)), 0);
  ASSERT_EQ(sonalin_test::run_command("lame --quiet -b 32 --add-id3v2 --tt 'Weekly call' " + in_quotes(tone_) + " " +
                                      in_quotes(tagged)),
            0);
  for (const std::string& source : {plain, tagged}) {
    SCOPED_TRACE(source);
    const std::string bytes = read_file(source);
    // The frames as the player finds them.
    std::vector<std::pair<int64_t, int64_t>> frames;  // start, end
    {
      audio::FileReaderMP3 reader(from_utf8(source));
      for (audio::MP3Data frame = reader.get_data(1); !frame.empty(); frame = reader.get_data(1)) {
        audio::MP3FrameHeader header;
        ASSERT_TRUE(audio::parse_mp3_frame_header(frame.bytes.data(), &header));
        // Relies on get_data(1) handing out one frame per call: the reader then stands at that
        // frame's end, and the length from its header leads back to the start.
        frames.push_back({reader.position_units() - header.frame_length, reader.position_units()});
      }
    }
    // The cases below index frames 5 and 6.
    ASSERT_GT(frames.size(), 10u);
    // An ID3v1 tag is the last 128 bytes of a file and begins with "TAG". It has to follow the
    // kept frames again after a cut.
    const bool has_v1 = bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
    const std::string v1 = has_v1 ? bytes.substr(bytes.size() - 128) : "";
    struct Case {
      int64_t position;
      int64_t cut;
    } cases[] = {
        {0, frames[0].first},                             // never inside a leading tag
        {frames[5].first + 1, frames[5].first},           // inside a frame: its start
        {frames[5].second, frames[6].first},              // at a frame's end
        {1 << 30, frames.back().second},                  // past the end: the frames, not what follows
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.position);
      const std::string path = folder_ + "/cut.mp3";
      // The cut changes the file itself, so each case starts from a fresh copy.
      write_file(path, bytes);
      ASSERT_TRUE(cut_note(from_utf8(path), c.position));
      const std::string after = read_file(path);
      // Counting from byte 0 keeps a leading tag in the expected result, even for position 0.
      EXPECT_EQ(after, bytes.substr(0, static_cast<size_t>(c.cut)) + v1);
    }
  }
  // A frame cut short by the end of the file is not kept.
  const std::string bytes = read_file(plain);
  const std::string path = folder_ + "/short.mp3";
  // Losing 50 bytes leaves the last frame incomplete. Even a position past the end must then
  // remove the rest of that frame, so the result is shorter than the input yet still a prefix of
  // it.
  write_file(path, bytes.substr(0, bytes.size() - 50));
  ASSERT_TRUE(cut_note(from_utf8(path), 1 << 30));
  const std::string after = read_file(path);
  EXPECT_LT(after.size(), bytes.size() - 50);
  EXPECT_EQ(bytes.compare(0, after.size(), after), 0);
}

TEST_F(NoteCut, NotesNoChainExtendsAreLeftAlone) {
  const std::string ogg = made("note.ogg", "");
  const std::string junk = folder_ + "/junk.wav";
  write_file(junk, "not a note at all");
  // A real Ogg file, a .wav name without a WAV header, and a path where no file exists.
  for (const std::string& path : {ogg, junk, folder_ + "/missing.wav"}) {
    const std::string before = read_file(path);
    EXPECT_FALSE(cut_note(from_utf8(path), 100)) << path;
    EXPECT_EQ(read_file(path), before);
  }
}

}  // namespace
