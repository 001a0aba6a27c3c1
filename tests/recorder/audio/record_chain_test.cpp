/*
 * Checks the chains that turn PCM blocks into a WAV or MP3 file, from creation through recording
 * and appending to a disk that fills up. Audio comes from a file reader attached directly, from a
 * BlockSource sending tones, or from record(), which runs a file-backed recorder through a time
 * meter and an active buffer. A file is examined only after its chain is destroyed, which is why
 * chains live in inner scopes or helper functions. Sources are unlinked before either end of the
 * link goes away. Results are compared by bytes, by header fields and, where installed, by what
 * sox and ffmpeg make of them.
 */
#include "recorder/audio/record_chain.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/backend_choice.h"
#include "recorder/audio/active_buffer.h"
#include "recorder/audio/mp3_frame_header.h"
#include "recorder/audio/record_chains.h"
#include "recorder/audio/record_quality.h"
#include "recorder/audio/recorder_pcm.h"
#include "recorder/audio/time_meter.h"
#include "tests/recorder/audio/full_disk.h"
#include "tests/recorder/audio/reference_tools.h"
#include "tests/recorder/audio/wav_test_util.h"

namespace audio {
namespace {

using namespace wav_test;
using reference::in_quotes;
using reference::value_of;
using sonalin_test::make_temp_folder;
using sonalin_test::read_file;
using sonalin_test::run_command;

TEST(RecordChain, TheFactoryAndTheQualityTable) {
  struct Expected {
    const char16_t* codec;
    // For PCM the bit rate follows from the sample rate at 16-bit mono: 22050 * 16 = 352800. For
    // mp3 it is a choice, so 44100 Hz appears with two rates.
    int32_t rate, bit_rate;
  } expected[] = {{u"mp3", 22050, 32000}, {u"mp3", 44100, 64000}, {u"mp3", 44100, 96000},
                  {u"PCM", 8000, 128000}, {u"PCM", 22050, 352800}, {u"PCM", 44100, 705600}};
  for (int32_t format = 0; format < 6; ++format) {
    const RecordQuality* q = record_quality(format);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::u16string(q->codec_name), expected[format].codec);
    EXPECT_EQ(q->sample_rate, expected[format].rate);
    EXPECT_EQ(q->bit_rate, expected[format].bit_rate);
  }
  EXPECT_EQ(std::u16string(record_quality(0)->command), u"Format_MP3_low");
  EXPECT_EQ(std::u16string(record_quality(5)->extension), u"wav");
  // Indexes just outside 0 to 5 must answer null, not a neighbouring entry.
  EXPECT_EQ(record_quality(-1), nullptr);
  EXPECT_EQ(record_quality(6), nullptr);

  const std::string folder = make_temp_folder("factory");
  // Codec names match by exact case: "pcm" and "MP3" are refused although "PCM" and "mp3" work. An
  // unknown or empty name answers null.
  for (const char16_t* name : {u"pcm", u"MP3", u"MPC", u"Vorbis", u""})
    EXPECT_EQ(make_record_chain(u16(folder + "/x"), name, 1, 16, 64000, false), nullptr);

  const std::unique_ptr<RecordChain> mp3 = make_record_chain(u16(folder + "/a.mp3"), u"mp3", 1, 16, 64000, false);
  ASSERT_NE(mp3, nullptr);
  EXPECT_EQ(mp3->codec_name(), u"mp3");
  EXPECT_EQ(mp3->encoder()->bit_rate(), 64000);
  // GSM is asked for with bit rate 0 and its encoder still reports 13000, so the argument does not
  // decide the rate here.
  const std::unique_ptr<RecordChain> gsm = make_record_chain(u16(folder + "/a.wav"), u"GSM", 1, 16, 0, false);
  EXPECT_EQ(gsm->codec_name(), u"GSM");
  EXPECT_EQ(gsm->encoder()->bit_rate(), 13000);
  EXPECT_EQ(make_record_chain(u16(folder + "/b.wav"), u"ADPCM", 1, 16, 0, false)->codec_name(), u"ADPCM");
  EXPECT_EQ(make_record_chain(u16(folder + "/c.wav"), u"PCM", 1, 16, 0, false)->codec_name(), u"PCM");
}

TEST(RecordChain, AttachTakesOnlyReadersOfItsOwnFormat) {
  const std::string folder = make_temp_folder("attach");
  sonalin_test::write_file(folder + "/in.wav", pcm_file(std::string(8000, '\x11'), 1, 16, 8000));
  FileReaderWAVPCM pcm(u16(folder + "/in.wav"));
  // Opened on the PCM file and never read from; it serves only as a reader of the wrong type for
  // the PCM chain.
  FileReaderWAVGSM gsm(u16(folder + "/in.wav"));
  {
    const std::unique_ptr<RecordChain> wav = make_record_chain(u16(folder + "/out.wav"), u"PCM", 1, 16, 0, false);
    const std::unique_ptr<RecordChain> mp3 = make_record_chain(u16(folder + "/out.mp3"), u"mp3", 1, 16, 0, false);
    EXPECT_FALSE(mp3->attach(pcm));
    EXPECT_FALSE(wav->attach(gsm));
    ASSERT_TRUE(wav->attach(pcm));
    // The coded data goes straight to the writer.
    pcm.copy_seconds(pcm.duration());
    // For PCM the writer counts bytes: the 8000 bytes are 4000 samples, half a second at 8000 Hz.
    EXPECT_EQ(wav->writer().length_units(), 8000);
    // The reader outlives the chain, so the link is cut before the chain is destroyed.
    link<PCMData>(pcm, nullptr);
  }
  // Equal files mean that the header matches as well as the samples.
  EXPECT_EQ(read_file(folder + "/out.wav"), read_file(folder + "/in.wav"));
}

template <typename Done>
bool wait_until(Done done) {
  return sonalin_test::wait_until(done, 60000);
}

// Records about `seconds` of what the file backend hears into a chain, the
// way a recording runs: recorder, time meter, active buffer, chain; stopped
// in the order that leaves the file whole. Answers the recorded seconds.
double record(RecordChain& chain, int32_t rate, double seconds) {
  // Both stand outside the recorder's scope, so they outlive it and can still be drained and read
  // once it is gone.
  TimeMeter meter;
  ActiveBuffer buffer;
  // The route is linked from meter to chain before the recorder joins it, so the first block
  // already has somewhere to go.
  link<PCMData>(meter, &buffer);
  link<PCMData>(buffer, &chain.input());
  {
    RecorderPCM recorder(1, rate, 16);
    link<PCMData>(recorder, &meter);
    // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void.
    EXPECT_TRUE(recorder.start());
    EXPECT_TRUE(wait_until([&] { return meter.elapsed() >= seconds; }));
    // From here the meter and the buffer get nothing new, so the elapsed time stands still and the
    // queue can only shrink.
    link<PCMData>(recorder, nullptr);
  }
  // Unlinking the buffer with blocks still queued would leave the end of the recording out of the
  // file.
  EXPECT_TRUE(wait_until([&] { return buffer.queued_bytes() == 0; }));
  link<PCMData>(buffer, nullptr);
  link<PCMData>(meter, nullptr);
  return meter.elapsed();
}

// Plays the spoken WAV file as the microphone at twenty times real time, so three seconds take
// about 0.15. A skip in SetUp keeps the test body from running, but TearDown still resets the
// backend.
class RecordChainTools : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!speech::tools_present()) GTEST_SKIP() << "espeak-ng or sox is not installed";
    ASSERT_TRUE(platform::select_audio_backend("file:" + speech::spoken_wav() + ",,speed=20"));
  }
  void TearDown() override { platform::select_audio_backend("none"); }
};

TEST_F(RecordChainTools, EachQualityMakesTheFileTheToolsExpect) {
  if (!reference::have_ffmpeg()) GTEST_SKIP() << "ffprobe is not installed";
  for (int32_t format = 0; format < 6; ++format) {
    const RecordQuality& q = *record_quality(format);
    SCOPED_TRACE("format " + std::to_string(format));
    // Copies exactly three UTF-16 units into a narrow string, which holds for ASCII extensions of
    // three letters such as "wav".
    const std::string path =
        make_temp_folder("quality") + "/note." + std::string(q.extension, q.extension + 3);
    double seconds;
    {
      const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), q.codec_name, 1, 16, q.bit_rate, false);
      seconds = record(*chain, q.sample_rate, 3.0);
      EXPECT_TRUE(chain->writer().is_ok());
    }
    const std::string probe = reference::ffprobe(path);
    EXPECT_EQ(value_of(probe, "codec_name"), format < 3 ? "mp3" : "pcm_s16le") << probe;
    EXPECT_EQ(value_of(probe, "sample_rate"), std::to_string(q.sample_rate)) << probe;
    EXPECT_EQ(value_of(probe, "channels"), "1") << probe;
    // ffprobe lists the stream before the container, and value_of takes the first match, so this
    // is the stream's rate without the header's share.
    EXPECT_EQ(value_of(probe, "bit_rate"), std::to_string(q.bit_rate)) << probe;
    // The leading "0" turns a missing duration into 0, which fails the comparison below, where
    // std::stod would throw on empty text.
    const double duration = std::stod("0" + value_of(probe, "duration"));
    EXPECT_NEAR(duration, seconds, 0.2) << probe;
    if (format == 3) {
      // Offset 28 of a WAV header holds the bytes per second: 8000 samples of 2 bytes.
      EXPECT_EQ(le32(read_file(path), 28), 16000u);
    }
  }
}

// A second of a tone at the note's rate, pushed into the chain.
void append_tone(RecordChain& chain, int32_t rate, int32_t channels) {
  BlockSource<PCMData> source;
  link<PCMData>(source, &chain.input());
  // Sends blocks of 200 ms, each starting at sample `at` so the tone runs on across them. The rate
  // must be a multiple of five to give exactly one second: 22050 gives five blocks of 4410.
  for (int32_t at = 0; at < rate; at += rate / 5) source.send(tone(rate / 5, channels, rate, at));
  link<PCMData>(source, nullptr);
}

int64_t sox_samples(const std::string& path) {
  const std::string text = tool_output("sox --i -s " + in_quotes(path));
  // Empty output answers -1, which can't equal a real sample count.
  return text.empty() ? -1 : std::stoll(text);
}

// Makes a note, decodes it, reopens it with the append flag, adds a second of tone and decodes it
// again. The old samples must survive and the length must grow by about a second.
TEST_F(RecordChainTools, NotesOfEveryFormatAreExtendedInTheirOwn) {
  struct Case {
    const char* name;
    // How the tools make the note from a PCM WAV file: "sox" or "ffmpeg"
    // with that encoding; nullptr: a note recorded here.
    const char* tool;
    const char* encoding;
    const char16_t* codec;
    // `block_samples` is the codec's smallest step in samples and sets the tolerances below.
    int32_t rate, block_samples;
  } cases[] = {
      {"pcm", "sox", "-e signed-integer", u"PCM", 22050, 1},
      {"adpcm", "sox", "-e ms-adpcm", u"ADPCM", 8000, 505},
      // Blocks of another size than ours: the note keeps its own.
      {"adpcm by ffmpeg", "ffmpeg", "-c:a adpcm_ms", u"ADPCM", 8000, 2036},
      {"gsm", "sox", "-e gsm-full-rate", u"GSM", 8000, 320},
      {"mp3", nullptr, nullptr, u"mp3", 22050, 576},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tool && c.tool == std::string("ffmpeg") && !reference::have_ffmpeg()) continue;
    const std::string folder = make_temp_folder("append");
    const std::string path = folder + "/note." + (c.tool ? "wav" : "mp3");
    if (c.tool) {
      const std::string input =
          reference::pcm_wav(folder + "/input.wav", speech::samples(c.rate), c.rate);
      const std::string make = c.tool == std::string("sox")
                                   ? "sox " + in_quotes(input) + " " + c.encoding + " " + in_quotes(path)
                                   : "ffmpeg -nostdin -loglevel error -i " + in_quotes(input) + " " + c.encoding +
                                         " " + in_quotes(path);
      ASSERT_EQ(run_command(make), 0);
    } else {
      const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), u"mp3", 1, 16, 32000, false);
      record(*chain, c.rate, 2.0);
    }
    // Read before the note is reopened, since appending changes the file in place.
    const std::string old_bytes = read_file(path);
    const std::vector<int16_t> old_samples = reference::sox_decode(path);
    ASSERT_FALSE(old_samples.empty());
    int32_t bit_rate = 0;
    // An mp3 note is extended at the bit rate found in the file. The temporary reader is gone by
    // the end of this statement, before the chain opens the same path.
    if (!c.tool) bit_rate = FileReaderMP3(u16(path)).bit_rate();
    {
      const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), c.codec, 1, 16, bit_rate, true);
      ASSERT_TRUE(chain->writer().is_ok());
      append_tone(*chain, c.rate, 1);
      EXPECT_TRUE(chain->writer().is_ok());
    }
    const std::vector<int16_t> new_samples = reference::sox_decode(path);
    if (reference::have_ffmpeg()) {
      const std::string probe = reference::ffprobe(path);
      EXPECT_NEAR(std::stod("0" + value_of(probe, "duration")), static_cast<double>(new_samples.size()) / c.rate,
                  c.tool ? 0.05 : 0.1)
          << probe;
      // The decoders may differ by a frame in how they treat a stream's ends.
      EXPECT_NEAR(static_cast<double>(reference::ffmpeg_decode(path).size()), static_cast<double>(new_samples.size()),
                  c.block_samples);
    }
    if (!c.tool) {
      // Appending to an mp3 must only add bytes after the old ones.
      EXPECT_EQ(read_file(path).substr(0, old_bytes.size()), old_bytes);
      // The codec's delay and padding come between the two stretches.
      EXPECT_NEAR(static_cast<double>(new_samples.size()), old_samples.size() + c.rate, 3.0 * c.block_samples);
      continue;
    }
    // Whole coded blocks only: a partly filled last one is not written.
    EXPECT_LE(static_cast<int64_t>(new_samples.size()), static_cast<int64_t>(old_samples.size()) + c.rate +
                                                             c.block_samples);
    // A second at 8000 Hz is 15 whole blocks of 505, or 7575 samples, 425 short. With blocks of
    // 2036 only 3 fit, 6108 samples, 1892 short. Both stay within one block.
    EXPECT_GE(static_cast<int64_t>(new_samples.size()),
              static_cast<int64_t>(old_samples.size()) + c.rate - c.block_samples);
    // The count sox reports from the file's information must agree with what decoding yields.
    EXPECT_EQ(sox_samples(path), static_cast<int64_t>(new_samples.size()));
    // std::equal reads as many new samples as there are old ones, so a shorter result has to stop
    // the test first.
    ASSERT_GE(new_samples.size(), old_samples.size());
    EXPECT_TRUE(std::equal(old_samples.begin(), old_samples.end(), new_samples.begin())) << "old samples changed";
  }
}

// Ten seconds of tone into a new note through the chain; 1 when the writer
// stayed ok.
int record_tone_into(const std::string& path, const char16_t* codec, int32_t rate, int32_t bit_rate) {
  const std::unique_ptr<RecordChain> chain = make_record_chain(u16(path), codec, 1, 16, bit_rate, false);
  BlockSource<PCMData> source;
  link<PCMData>(source, &chain->input());
  // Fifty blocks; at 22050 Hz that is 220500 samples, or 441000 bytes as PCM.
  for (int32_t at = 0; at < 10 * rate; at += rate / 5) source.send(tone(rate / 5, 1, rate, at));
  link<PCMData>(source, nullptr);
  return chain->writer().is_ok() ? 1 : 0;
}

TEST(RecordChainFullDisk, KeepsWhatWasWrittenPlayable) {
  for (const char16_t* codec : {u"mp3", u"PCM"}) {
    const bool mp3 = codec == std::u16string(u"mp3");
    SCOPED_TRACE(mp3 ? "mp3" : "wav");
    const std::string folder = make_temp_folder("full-disk");
    const std::string whole = folder + "/whole", cut = folder + "/cut";
    ASSERT_EQ(record_tone_into(whole, codec, 22050, 32000), 1);
    const std::string all = read_file(whole);
    // The limit falls a little past the middle. For PCM with a 44-byte header, 441044 / 2 + 1001 =
    // 221523, which leaves an odd number of data bytes and so cuts through a sample.
    const rlim_t limit = all.size() / 2 + 1001;
    // The answer 0 shows that the writer reported the failed write instead of staying ok.
    EXPECT_EQ(full_disk::with_file_size_limit(limit, [&] { return record_tone_into(cut, codec, 22050, 32000); }), 0);
    const std::string kept = read_file(cut);
    // Keeps the header offsets and the substr calls below within the text.
    ASSERT_GT(kept.size(), 1000u);
    ASSERT_LE(kept.size(), limit);
    size_t frames = 0;
    if (mp3) {
      // Nothing on disk was lost, and the file ends on a frame boundary.
      EXPECT_EQ(all.substr(0, kept.size()), kept);
      MP3FrameHeader h;
      size_t at = 0;
      // Walks from header to header by frame length; four bytes must remain for a header to be
      // read. A last frame cut short would carry `at` past the end, and stray bytes would stop it
      // before the end.
      for (; at + 4 <= kept.size() && parse_mp3_frame_header(reinterpret_cast<const uint8_t*>(&kept[at]), &h); ++frames)
        at += static_cast<size_t>(h.frame_length);
      EXPECT_EQ(at, kept.size());
    } else {
      // The headers are left out because their sizes differ between the whole and the cut file.
      EXPECT_EQ(all.substr(44, kept.size() - 44), kept.substr(44));
      // The data size at 40 and the RIFF size at 4 must describe the shortened file, not the
      // intended one.
      EXPECT_EQ(le32(kept, 40), kept.size() - 44);
      EXPECT_EQ(le32(kept, 4), kept.size() - 8);
    }
    if (have_sox()) {
      // sox picks the format by extension, which "cut" lacks.
      const std::string copy = folder + (mp3 ? "/kept.mp3" : "/kept.wav");
      sonalin_test::write_file(copy, kept);
      // An mp3 frame at 22050 Hz decodes to 576 samples, and a PCM sample takes two bytes.
      const std::vector<int16_t> decoded = reference::sox_decode(copy);
      // Every frame plays (the first ones may hold only the codec's delay).
      EXPECT_GE(decoded.size(), mp3 ? (frames - 2) * 576 : (kept.size() - 44) / 2);
    }
  }
}

}  // namespace
}  // namespace audio
