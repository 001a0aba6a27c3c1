// The recording panel while the document records from the file audio
// backend: what its refresh shows, when it ends the recording, and the
// voice-activation level the user sets on it.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "base/file_info.h"
#include "platform/audio/free_memory.h"
#include "platform/power/display_power.h"
#include "platform/shell/free_disk_space.h"
#include "tests/recorder/core/recording_support.h"
#include "tests/recorder/screens/panel_test_support.h"

namespace panel_test {
namespace {

using namespace recording_support;
using platform::to_utf8;
using sonalin_test::wait_until;

// The disk is full beyond a size: writes past it fail, as on a full volume.
class FileSizeLimit {
 public:
  // Lowers the process's own file size limit, so it reaches every file written while the object
  // lives; the scope around it must hold only what is meant to fail.
  explicit FileSizeLimit(uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // A write past the limit raises SIGXFSZ, whose default action ends the process. Ignored before
    // the limit drops, it leaves the write to fail with an error that the writer can see.
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. With the hard limit kept, the destructor can raise it again
    // without privileges.
    const rlimit limit{bytes, saved_.rlim_max};
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  // The limit goes back before the handler, so no write can meet the low limit with the signal's
  // default action in force.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }
  // A copy would put the old limit back at its own end, while the first object is still meant to
  // hold it down.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*handler_)(int) = SIG_DFL;
};

// The tests choose the input before start(), and each ends with document().stop(), since start()
// leaves the recording running.
class PanelRecordTest : public PanelTest {
 protected:
  // Records a new note at 8000 Hz from what the microphone hears, the
  // recording panel shown.
  PanelRecord& start() {
    document().Format = 3;
    form();
    // EXPECT rather than ASSERT, which returns without a value and so cannot stand in a function
    // that returns a reference.
    EXPECT_TRUE(document().record_new(u"", u""));
    form().show_record();
    return form().record;
  }
  // Waits on the note's own time, not the wall clock: it stands still during a pause or quiet
  // input.
  bool recorded(double seconds) {
    return wait_until([&] { return document().time_meter.elapsed() >= seconds; });
  }
  std::string clock() { return to_utf8(form().record.display().clock().text()); }
  std::string size_text() { return to_utf8(form().size_frame.text()); }
};

TEST_F(PanelRecordTest, TheRefreshFollowsTheRecording) {
  hear(counting_signal(8000 * 60), 8000, 10);
  PanelRecord& panel = start();
  const std::u16string path = document().SelectedPath;
  EXPECT_TRUE(panel.level_panel().mark().is_visible()) << "chkVAS";
  EXPECT_FALSE(panel.level_panel().mark().is_checked()) << "no voice activation";

  ASSERT_TRUE(recorded(1.0));
  EXPECT_FALSE(panel.refresh());
  EXPECT_EQ(panel.display().title().text(), path.substr(path.rfind(u'/') + 1));
  EXPECT_EQ(to_utf8(panel.display().info().text()), "8kHz 16bit 128kbps");
  EXPECT_NE(clock(), "0:00:00");
  EXPECT_GT(panel.level_panel().left_meter().get_value(), 0.5) << "the counting signal is loud";
  // One channel, as 8000 Hz times 16 bits is already the 128 kbps shown, so both meters carry the
  // same level.
  EXPECT_EQ(panel.level_panel().left_meter().get_value(), panel.level_panel().right_meter().get_value());
  EXPECT_FALSE(panel.hint().is_visible());
  EXPECT_TRUE(platform::screensaver_held()) << "the machine stays awake while recording";
  const std::string early_size = size_text();
  EXPECT_FALSE(early_size.empty());
  keep_screen("panel-recording");

  ASSERT_TRUE(recorded(3.0));
  panel.refresh();
  EXPECT_NE(size_text(), early_size) << "the size grows with the note";
  // The bytes still queued count too, so the size does not lag behind what the writer has yet to
  // put on disk.
  EXPECT_EQ(size_text(), to_utf8(os::size_text(os::file_info(path).size + document().buffer.queued_bytes())));

  // What is left: the free space at the note's bit rate, 100 s here.
  platform::set_free_disk_space_source([](const std::u16string&) -> std::optional<uint64_t> { return 1600000; });
  panel.toggle_time_mode();
  panel.refresh();
  // 128 kbps is 16000 bytes a second, and 1600000 / 16000 = 100 s, or 1:40.
  EXPECT_EQ(clock(), "-0:01:40");
  platform::set_free_disk_space_source(nullptr);
  panel.toggle_time_mode();

  document().stop();
  EXPECT_FALSE(panel.refresh()) << "nothing records: nothing ends";
}

TEST_F(PanelRecordTest, AFullDiskEndsTheRecordingWithAMessage) {
  hear(counting_signal(8000 * 60), 8000, 10);
  PanelRecord& panel = start();
  ASSERT_TRUE(recorded(0.5));
  {
    // 8000 bytes beyond the present size is half a second of sound, so the writer soon runs into
    // the limit.
    FileSizeLimit full(os::file_info(document().SelectedPath).size + 8000);
    ASSERT_TRUE(wait_until([&] { return !document().record_chain->writer().is_ok(); }));
    EXPECT_TRUE(panel.refresh());
  }
  const std::vector<platform::ShownMessageBox> boxes = platform::shown_message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(to_utf8(boxes[0].caption), "Tarn Sonalin");
  EXPECT_EQ(to_utf8(boxes[0].text), "There is not enough free space.");
  // The mask 0xF0 keeps the icon bits and drops those for buttons and the like.
  EXPECT_EQ(boxes[0].flags & 0xF0, platform::MB_ICONWARNING);
  EXPECT_EQ(boxes[0].owner, form().window());
  document().stop();
}

TEST_F(PanelRecordTest, ABufferThatNoLongerTakesDataEndsTheRecordingQuietly) {
  hear(counting_signal(8000 * 60), 8000, 10);
  PanelRecord& panel = start();
  ASSERT_TRUE(recorded(0.5));
  EXPECT_FALSE(panel.refresh());
  platform::set_available_memory_source([]() -> std::optional<uint64_t> { return 0; });
  ASSERT_TRUE(wait_until([&] { return !document().buffer.is_accepting(); }));
  platform::set_available_memory_source(nullptr);
  // Memory is reported normally again by now, yet the buffer's refusal still ends the recording.
  EXPECT_TRUE(panel.refresh());
  EXPECT_TRUE(platform::shown_message_boxes().empty());
  document().stop();
}

TEST_F(PanelRecordTest, QuietInputHoldsTheTimeAtTheLevelTheUserSet) {
  // A second of loud input, then silence.
  hear(counting_signal(8000), 8000, 10);
  // Counts what the microphone delivers, which goes on growing while the note's time is held.
  CapturedBytes captured;
  PanelRecord& panel = start();
  document().level_meter.set_quiet_limit(0.5);
  key(rirezar::key::right);
  key(rirezar::key::right);
  EXPECT_NEAR(document().level_meter.threshold(), 0.1, 1e-9);
  EXPECT_TRUE(panel.level_panel().mark().is_checked()) << "chkVAS";

  ASSERT_TRUE(wait_until([&] { return document().level_meter.is_quiet(); }));
  panel.refresh();
  const std::string quiet_time = clock();
  const double time = document().time_meter.elapsed();
  // The loud second is counted in full before the time stops.
  EXPECT_GE(time, 1.0);
  const uint64_t at = captured.bytes();
  ASSERT_TRUE(wait_until([&] {
    panel.refresh();
    return captured.bytes() >= at + 16000;  // a second of silence
  }));
  panel.refresh();
  EXPECT_EQ(clock(), quiet_time);
  // Compared exactly: not even a fraction of the silent second may be added.
  EXPECT_EQ(document().time_meter.elapsed(), time);
  document().stop();
}

TEST_F(PanelRecordTest, ThePanelsRefreshLeavesAPauseAlone) {
  hear(counting_signal(8000 * 60), 8000, 10);
  CapturedBytes captured;
  PanelRecord& panel = start();
  ASSERT_TRUE(recorded(0.5));
  document().pause(true);
  // Brings the clock up to the paused time before it is read for comparison.
  panel.refresh();
  const std::string paused_time = clock();
  const double time = document().time_meter.elapsed();
  const uint64_t at = captured.bytes();
  ASSERT_TRUE(wait_until([&] {
    // Checked at each poll: a pause must not be taken for the end of the recording.
    EXPECT_FALSE(panel.refresh());
    return captured.bytes() >= at + 16000;  // a loud second goes by
  }));
  EXPECT_EQ(document().time_meter.elapsed(), time);
  EXPECT_EQ(clock(), paused_time);
  EXPECT_GT(panel.level_panel().left_meter().get_value(), 0.5) << "the level still shows";
  document().pause(false);
  // The time goes on from where the pause held it, without the second that went by.
  EXPECT_TRUE(recorded(time + 0.5));
  document().stop();
}

TEST_F(PanelRecordTest, AMicrophoneThatGivesOnlySilenceIsShownOnTheDisplay) {
  // Silence at a hundred times real time, so the wait for input_silent() is short.
  platform::select_audio_backend("file:silence,,speed=100");
  PanelRecord& panel = start();
  EXPECT_FALSE(panel.hint().is_visible());
  ASSERT_TRUE(wait_until([&] { return document().input_silent(); }));
  panel.refresh();
  EXPECT_TRUE(panel.hint().is_effectively_visible());
  EXPECT_EQ(to_utf8(panel.hint().text()),
            "The microphone delivers only silence. Check that it is connected and not muted.");
  // The hint takes the place of the title and the format line.
  EXPECT_FALSE(panel.display().title().is_visible());
  EXPECT_FALSE(panel.display().info().is_visible());
  EXPECT_TRUE(document().is_recording()) << "the recording goes on";
  keep_screen("panel-recording-silent");
  document().stop();
}

}  // namespace
}  // namespace panel_test
