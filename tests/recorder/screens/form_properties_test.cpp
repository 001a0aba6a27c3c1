// The properties screen: every frame of a WAV and an MP3 note the
// recorder's own writers made, the size text as the notes list shows it,
// and a file no reader accepts showing its name alone; opened as the main
// screen opens it, over the settings skin.

#include "recorder/screens/form_properties.h"

#include <memory>

#include "recorder/audio/record_chain.h"
#include "recorder/notes/note_entry.h"
#include "recorder/notes/note_name.h"
#include "recorder/screens/screens.h"
#include "tests/recorder/audio/wav_test_util.h"
#include "tests/recorder/screens/screens_test_support.h"

namespace screens_test {
namespace {

const char16_t* const frames[] = {u"frmFileName", u"frmFormat",  u"frmDuration", u"frmChannels", u"frmSampleRate",
                                  u"frmBitRate",  u"frmBits",    u"frmSize",     u"frmTime"};

// A note of `seconds` of a tone, written as a recording writes it.
void record_note(const std::string& path, const char16_t* codec, int32_t rate, int32_t bit_rate, int32_t seconds) {
  std::unique_ptr<audio::RecordChain> chain =
      audio::make_record_chain(platform::from_utf8(path), codec, 1, 16, bit_rate, false);
  ASSERT_NE(chain, nullptr);
  for (int32_t second = 0; second < seconds; ++second)
    chain->input().on_data(audio::wav_test::tone(rate, 1, rate, second * rate));
}

class FormPropertiesTest : public ScreensTest {};

TEST_F(FormPropertiesTest, EveryFrameOfANoteAndOnlyTheNameOfAFileNoReaderTakes) {
  const std::string folder = sonalin_test::make_temp_folder("properties");
  record_note(folder + "/Note one.wav", u"PCM", 8000, 0, 3);
  record_note(folder + "/Anna Tuesday December 15 2026 09-12-44.mp3", u"mp3", 22050, 32000, 2);
  sonalin_test::write_file(folder + "/letter.txt", "Dear Anna, this is no sound at all.\n");
  struct Case {
    const char* file;
    const char* shot;
    std::vector<std::u16string> shown;  // in the order of `frames`, size and time left out
  } const cases[] = {
      {"Note one.wav", "properties-wav", {u"Note one.wav", u"PCM", u"0:00:03", u"1", u"8000", u"128000", u"16"}},
      {"Anna Tuesday December 15 2026 09-12-44.mp3",
       "properties-mp3",
       {u"Anna Tuesday December 15 2026 09-12-44.mp3", u"mp3", u"0:00:02", u"1", u"22050", u"32000", u"16"}},
      {"letter.txt", "properties-unreadable", {u"letter.txt", u"", u"", u"", u"", u"", u""}},
  };
  for (const Case& c : cases) {
    const std::u16string path = platform::from_utf8(folder + "/" + c.file);
    const os::NoteEntry entry = os::make_note_entry(path);
    const bool readable = !c.shown[1].empty();
    std::vector<std::u16string> expected = c.shown;
    expected.push_back(readable ? entry.size_text : u"");
    expected.push_back(readable ? os::date_time_text(entry.date.time) : u"");
    ui_test::Steps steps;
    steps.when_idle([&] {
      rirezar::Form& screen = current();
      EXPECT_EQ(screen.form_name(), u"FormProperties");
      std::vector<std::u16string> shown;
      for (const char16_t* id : frames) shown.push_back(frame_text(screen, id));
      EXPECT_EQ(shown, expected) << c.file;
      keep_screen(c.shot);
      tap_control(screen, u"btnOk");
    });
    show_properties(main_form(), document(), path);
    EXPECT_TRUE(steps.done()) << c.file;
    EXPECT_EQ(rirezar::Form::all_forms().size(), 1u) << "the screen closed";
  }
}

}  // namespace
}  // namespace screens_test
