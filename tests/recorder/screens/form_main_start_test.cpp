// The recorder's start-up sequence in this process, headless: what the
// command words do, the default skin's check, and the way out, by Exit or
// by a termination signal.

#include <signal.h>

#include <filesystem>

#include "recorder/screens/form_main_start.h"
#include "tests/recorder/screens/form_main_support.h"

namespace {

using form_main_test::abort_on_fatal_error;
using form_main_test::setting;
using platform::to_utf8;
using sonalin_test::wait_until;

class FormMainStart : public testing::Test {
 protected:
  void SetUp() override {
    os::set_process_end_handler(&abort_on_fatal_error);
    form_main_test::lay_out_program_folder();
    form_main_test::clear_user_files();
    platform::set_device(platform::DeviceDescription{});
    platform::start_display(platform::DisplayKind::headless);
    platform::answer_message_boxes_at_once(platform::IDOK);
    platform::clear_shown_message_boxes();
    platform::telephony::select_telephony_backend("none");
    platform::select_audio_backend("file:tone:440,,speed=50");
  }
  void TearDown() override {
    // A quit that ended the loops would end the next test's at once.
    form_main_test::pump();
    platform::stop_display();
    platform::answer_message_boxes_by_test();
    platform::select_audio_backend("none");
    os::set_process_end_handler(nullptr);
  }

  // Runs the recorder with the command line; `inside` looks at the main
  // screen before its loop, whose first message then closes the window.
  int run(const std::u16string& command_line, const std::function<void(FormMain&)>& inside) {
    return run_recorder(command_line, [&](FormMain& form) {
      ran_ = true;
      inside(form);
      platform::post_message(form.window(), platform::WM_CLOSE, 0, 0);
    });
  }

  bool ran_ = false;
};

TEST_F(FormMainStart, WithoutACommandWordTheWindowShowsAndNothingRecords) {
  EXPECT_EQ(run(u"", [](FormMain& form) {
              EXPECT_TRUE(platform::is_window_visible(form.window()));
              EXPECT_FALSE(form.document().is_recording());
            }),
            0);
  EXPECT_TRUE(ran_);
  // The settings were saved on the way out.
  EXPECT_EQ(to_utf8(setting(u"Language")), "English");
}

TEST_F(FormMainStart, AutoKeepsTheWindowHidden) {
  run(u"auto", [](FormMain& form) {
    EXPECT_FALSE(platform::is_window_visible(form.window()));
    // A later start without a command word shows it.
    form.on_command_line(u"");
    EXPECT_TRUE(platform::is_window_visible(form.window()));
  });
  EXPECT_TRUE(ran_);
}

TEST_F(FormMainStart, RecordStartsARecordingAtOnceAndOnlyInLowerCase) {
  std::u16string note;
  run(u"record", [&](FormMain& form) {
    EXPECT_TRUE(platform::is_window_visible(form.window()));
    ASSERT_TRUE(form.document().is_recording());
    EXPECT_EQ(form.layout(), FormMain::Layout::recording);
    note = form.document().SelectedPath;
    ASSERT_TRUE(wait_until([&] { return form.document().time_meter.elapsed() >= 1.0; }));
  });
  // The end of the program ended the recording whole.
  ASSERT_FALSE(note.empty());
  EXPECT_GT(std::filesystem::file_size(to_utf8(note)), 1000u);

  ran_ = false;
  run(u"Record", [](FormMain& form) { EXPECT_FALSE(form.document().is_recording()); });
  EXPECT_TRUE(ran_);
}

TEST_F(FormMainStart, ATerminationSignalCompletesTheRecordingAndSavesTheSettings) {
  std::u16string note;
  run_recorder(u"record", [&](FormMain& form) {
    note = form.document().SelectedPath;
    form.document().Format = 4;
    ASSERT_TRUE(wait_until([&] { return form.document().time_meter.elapsed() >= 1.0; }));
    ::raise(SIGTERM);
  });
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(to_utf8(setting(u"Format")), "4");
  EXPECT_EQ(setting(u"SelectedPath"), note);
  EXPECT_GT(std::filesystem::file_size(to_utf8(note)), 1000u);
  // The signal's own handling is back once the loop has ended.
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_DFL);
}

TEST_F(FormMainStart, AMissingDefaultSkinIsToldAndEndsTheProgram) {
  namespace fs = std::filesystem;
  const fs::path skins = fs::path(sonalin_test::sandbox()) / "app" / "skins";
  const fs::path aside = fs::path(sonalin_test::sandbox()) / "app" / "skins-aside";
  fs::rename(skins, aside);
  EXPECT_EQ(run(u"record", [](FormMain&) {}), 0);
  fs::rename(aside, skins);

  EXPECT_FALSE(ran_);
  const std::vector<platform::ShownMessageBox> shown = platform::shown_message_boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(to_utf8(shown[0].text), "Default skin not found or it is incompatible with this version of Sonalin");
  EXPECT_EQ(to_utf8(shown[0].caption), "Sonalin");
  EXPECT_FALSE(shown[0].owner);
  EXPECT_EQ(shown[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
  // Nothing was recorded.
  EXPECT_FALSE(fs::exists(fs::path(sonalin_test::sandbox()) / "documents" / "My Sonalin"));
}

}  // namespace
