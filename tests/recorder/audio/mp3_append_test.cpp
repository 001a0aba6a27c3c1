// Extending MP3 notes made by lame and ffmpeg: where the new frames go, what
// happens to a tag at the end, and which streams cannot be continued. The
// results are checked by their frames and by the outside decoders.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/mp3_reader.h"
#include "recorder/audio/play_chain.h"
#include "recorder/audio/record_chain.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using reference::in_quotes;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::run_command;
using sonalin_test::write_file;

constexpr int32_t rate = 22050;

// Where a walk by frame lengths from the start of the bytes stops: `end`
// when they are whole frames back to back up to there.
size_t frames_end(const std::string& bytes, size_t end) {
  size_t at = 0;
  MP3FrameHeader header;
  while (at + 4 <= end && parse_mp3_frame_header(reinterpret_cast<const uint8_t*>(&bytes[at]), &header) &&
         at + static_cast<size_t>(header.frame_length) <= end)
    at += static_cast<size_t>(header.frame_length);
  return at;
}

// Extends the note by a second of tone, as the recorder's append does.
bool append_second(const std::string& path) {
  const int32_t bit_rate = FileReaderMP3(u16(path)).bit_rate();
  const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), u"mp3", 1, 16, bit_rate, true);
  if (!chain->writer().is_ok()) return false;
  BlockSource<PCMData> source;
  link<PCMData>(source, &chain->input());
  for (int32_t at = 0; at < rate; at += rate / 5) source.send(tone(rate / 5, 1, rate, at));
  link<PCMData>(source, nullptr);
  return chain->writer().is_ok();
}

// Two seconds of a tone at 22050 Hz, mono, 32 kbit/s, by lame with the
// given options.
std::string lame_note(const std::string& folder, const std::string& options) {
  const std::string wav = folder + "/tone.wav";
  const std::string mp3 = folder + "/note.mp3";
  if (run_command("sox -n -r 22050 -c 1 -b 16 " + in_quotes(wav) + " synth 2 sine 440 vol 0.4") != 0 ||
      run_command("lame --quiet -b 32 -m m " + options + " " + in_quotes(wav) + " " + in_quotes(mp3)) != 0)
    return {};
  return mp3;
}

TEST(Mp3Append, GoesOnAfterTheLastWholeFrameAndKeepsTheTagAtTheEnd) {
  if (!sonalin_test::have_tool("lame") || !sonalin_test::have_tool("sox")) GTEST_SKIP() << "lame or sox not installed";
  struct Case {
    const char* name;
    const char* lame_options;
    bool tagged;
    size_t cut;  // bytes taken off the end of the audio, as a killed recording loses them
  } cases[] = {
      {"ends inside a frame", "", false, 50},
      {"ID3v1 tag whose title holds TAG", "--id3v1-only --tt \"Minutes TAG day\"", true, 0},
      {"tag behind a frame cut short", "--id3v1-only --tt Minutes", true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = lame_note(make_temp_folder("mp3-append"), c.lame_options);
    ASSERT_FALSE(path.empty());
    const std::string made = read_file(path);
    const size_t tag_size = c.tagged ? 128 : 0;
    const std::string tag = made.substr(made.size() - tag_size);
    ASSERT_EQ(frames_end(made, made.size() - tag_size), made.size() - tag_size) << "lame wrote whole frames";
    const std::string audio = made.substr(0, made.size() - tag_size - c.cut);
    write_file(path, audio + tag);
    const size_t whole = frames_end(audio, audio.size());
    EXPECT_EQ(whole == audio.size(), c.cut == 0);

    ASSERT_TRUE(append_second(path));
    const std::string extended = read_file(path);
    ASSERT_GT(extended.size(), audio.size() + tag_size);
    EXPECT_EQ(extended.substr(0, whole), audio.substr(0, whole)) << "the whole frames stay as they were";
    const size_t frames = extended.size() - tag_size;
    EXPECT_EQ(frames_end(extended, frames), frames) << "whole frames back to back across the join";
    EXPECT_EQ(extended.substr(frames), tag) << "the tag ends the file";

    // The outside decoders hear the old frames and the new second, and
    // find the tag's title.
    // The new second comes with the encoder's delay and its last frame
    // filled up: about 0.05 s more.
    const double expected_seconds = static_cast<double>(whole) * 8 / 32000 + 1.05;
    if (reference::have_ffmpeg()) {
      const std::string probe = tool_output("ffprobe -v error -show_entries format_tags=title -of default=nw=1 " +
                                            in_quotes(path));
      EXPECT_EQ(probe, c.tagged ? "TAG:title=" + std::string(c.cut ? "Minutes" : "Minutes TAG day") : "");
    }
    if (sonalin_test::have_tool("mpg123")) {
      std::string errors;
      const std::string raw = path + ".raw";
      EXPECT_EQ(run_command("mpg123 -q -s " + in_quotes(path) + " 2>&1 >" + in_quotes(raw), &errors), 0);
      EXPECT_EQ(errors, "") << "mpg123 met no broken frame";
      EXPECT_NEAR(static_cast<double>(read_file(raw).size()) / 2 / rate, expected_seconds, 0.05);
    }
    const std::unique_ptr<PlayChain> chain = make_play_chain(u16(path));
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->title(), c.tagged ? (c.cut ? u"Minutes" : u"Minutes TAG day") : u16(path));
  }
}

// Frames of MPEG-1 layer 1, mono, 44100 Hz, 32 kbit/s: 32 bytes each.
std::string layer1_frames(int count) {
  std::string frame("\xFF\xFF\x10\xC0", 4);
  frame.resize(32, '\0');
  std::string frames;
  for (int i = 0; i < count; ++i) frames += frame;
  return frames;
}

// What the encoder makes are layer 3 frames, which a player takes for
// another stream after layer 1 or 2 ones and skips: such notes are not
// extended, and stay as they were.
TEST(Mp3Append, OnlyLayerThreeStreamsAreExtended) {
  const std::string folder = make_temp_folder("mp3-layers");
  std::vector<std::string> notes;
  write_file(folder + "/layer1.mp3", layer1_frames(40));
  notes.push_back(folder + "/layer1.mp3");
  if (reference::have_ffmpeg() && sonalin_test::have_tool("sox")) {
    const std::string wav = folder + "/tone.wav";
    ASSERT_EQ(run_command("sox -n -r 22050 -c 1 -b 16 " + in_quotes(wav) + " synth 1 sine 440"), 0);
    ASSERT_EQ(run_command("ffmpeg -nostdin -loglevel error -i " + in_quotes(wav) + " -c:a mp2 -b:a 64k -f mp2 " +
                          in_quotes(folder + "/layer2.mp3")),
              0);
    notes.push_back(folder + "/layer2.mp3");
  } else {
    std::printf("ffmpeg or sox not installed: no layer 2 note is tried\n");
  }
  for (const std::string& path : notes) {
    SCOPED_TRACE(path);
    FileReaderMP3 reader(u16(path));
    ASSERT_TRUE(reader.is_valid());
    EXPECT_NE(reader.first_frame().layer, 3);
    const std::string before = read_file(path);
    {
      const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), u"mp3", 1, 16, reader.bit_rate(), true);
      EXPECT_FALSE(chain->writer().is_ok());
    }
    EXPECT_EQ(read_file(path), before);
  }
}

}  // namespace
}  // namespace audio
