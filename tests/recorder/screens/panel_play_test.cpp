// The playback panel while a real note plays through the file audio
// backend: what its refresh shows, and what the user's keys, taps and drags
// on it do.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/power/display_power.h"
#include "tests/recorder/core/recording_support.h"
#include "tests/recorder/screens/panel_test_support.h"

namespace panel_test {
namespace {

using platform::from_utf8;
using platform::to_utf8;
using sonalin_test::wait_until;

class PanelPlayTest : public PanelTest {
 protected:
  // A note of a tone, `seconds` long at 8000 Hz, selected; it plays `speed`
  // times faster than real time.
  std::u16string select_note(double seconds, double speed) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<int16_t>((k % 16 < 8) ? 8000 : -8000);
    const std::string path = sonalin_test::make_temp_folder("notes") + "/Lecture notes.wav";
    recording_support::write_wav(path, samples, 8000);
    platform::select_audio_backend("file:silence,,speed=" + std::to_string(speed));
    document().SelectedPath = from_utf8(path);
    return document().SelectedPath;
  }
  std::string clock() { return to_utf8(form().play.display().clock().text()); }
};

TEST_F(PanelPlayTest, TheRefreshFollowsTheNoteToItsEnd) {
  select_note(10, 4);
  form();
  ASSERT_TRUE(document().play(0));
  document().player.set_volume(0.6);
  form().show_play();
  PanelPlay& panel = form().play;
  EXPECT_EQ(to_utf8(panel.display().title().text()), "Lecture notes.wav") << "the name without its folders";
  EXPECT_EQ(to_utf8(panel.display().info().text()), "8kHz 16bit 128kbps");
  EXPECT_DOUBLE_EQ(panel.volume_bar().get_value(), 0.6);
  EXPECT_TRUE(panel.level_panel().mark().is_checked());
  EXPECT_TRUE(panel.level_panel().mark().is_visible());
  EXPECT_TRUE(platform::screensaver_held()) << "the machine stays awake while a note plays";

  // Midway: the time and the position have moved, the level shows.
  bool ended = false;
  ASSERT_TRUE(wait_until([&] {
    ended = panel.refresh();
    return (panel.position_bar().get_value() > 0 && panel.level_panel().left_meter().get_value() > 0) || ended;
  }));
  ASSERT_FALSE(ended);
  EXPECT_NE(clock(), "0:00:00");
  keep_screen("panel-playing");
  EXPECT_EQ(form().seeks, 0) << "what the refresh shows is no seek";

  // Remaining mode counts down, to 0:00:00 at the very end.
  panel.toggle_time_mode();
  panel.refresh();
  EXPECT_EQ(clock().substr(0, 3), "-0:");
  ASSERT_TRUE(wait_until([&] { return panel.refresh(); })) << "the end of the note ends the playback";
  EXPECT_EQ(clock(), "0:00:00");
  EXPECT_DOUBLE_EQ(panel.position_bar().get_value(), 1.0);
  panel.toggle_time_mode();
  panel.refresh();
  EXPECT_EQ(clock(), "0:00:10");

  document().stop();
  EXPECT_FALSE(panel.refresh()) << "nothing plays: nothing ends";
}

TEST_F(PanelPlayTest, TheVolumeFollowsTheKeysAndADrag) {
  select_note(30, 1);
  ASSERT_TRUE(document().play(0));
  document().player.set_volume(0.5);
  form().show_play();
  PanelPlay& panel = form().play;
  for (int k = 0; k < 5; ++k) key(rirezar::key::right);
  EXPECT_NEAR(document().player.volume(), 0.75, 1e-9) << "five steps of 0.05";
  EXPECT_NEAR(panel.volume_bar().get_value(), 0.75, 1e-9);
  for (int k = 0; k < 15; ++k) key(rirezar::key::left);
  EXPECT_EQ(document().player.volume(), 0.0) << "down to silence itself, not a remainder above it";
  EXPECT_FALSE(panel.level_panel().mark().is_checked());
  key(rirezar::key::left);
  EXPECT_EQ(document().player.volume(), 0.0);
  key(rirezar::key::right);
  EXPECT_TRUE(panel.level_panel().mark().is_checked());
  for (int k = 0; k < 25; ++k) key(rirezar::key::right);
  EXPECT_DOUBLE_EQ(document().player.volume(), 1.0) << "not beyond full";

  // A drag sets the slider where the pointer is: the far end is full.
  const rirezar::Rect bar = panel.volume_bar().rect();
  const rirezar::Point far{bar.right - 1, (bar.top + bar.bottom) / 2};
  form().handle(rirezar::event::PointerDown{rirezar::PointerButton::primary, far, false});
  form().handle(rirezar::event::PointerUp{rirezar::PointerButton::primary, far, false});
  EXPECT_DOUBLE_EQ(document().player.volume(), 1.0);
  document().stop();
}

TEST_F(PanelPlayTest, TheStepButtonsAndTheirKeysSeek) {
  select_note(30, 1);
  ASSERT_TRUE(document().play(0));
  form().show_play();
  PanelPlay& panel = form().play;
  PanelPosition& position = panel.position_panel();
  position.on_focus_request();

  const double start = panel.position_bar().get_value();  // where the refresh put it
  tap(position.forward_button(), 0.3);
  tap(position.forward_button(), 0.3);
  EXPECT_NEAR(panel.position_bar().get_value(), start + 0.1, 2e-6);
  EXPECT_EQ(form().seeks, 2);
  // The reader went there, and may since have read on what the player's
  // buffers take.
  const double length = static_cast<double>(document().play_chain->reader().length_units());
  const double at = static_cast<double>(document().play_chain->reader().position_units());
  EXPECT_GE(at, std::floor((start + 0.1) * length) - 2);
  EXPECT_LE(at, (start + 0.1) * length + 2 * 16000);

  // The key holds its button down; letting go steps.
  key_down(rirezar::key::left);
  EXPECT_TRUE(position.back_button().is_pressed());
  EXPECT_EQ(form().seeks, 2);
  key_up(rirezar::key::left);
  EXPECT_FALSE(position.back_button().is_pressed());
  EXPECT_EQ(form().seeks, 3);
  EXPECT_NEAR(panel.position_bar().get_value(), start + 0.05, 2e-6);

  // Losing the focus lets go without a step.
  key_down(rirezar::key::right);
  EXPECT_TRUE(position.forward_button().is_pressed());
  panel.levels().on_focus_request();
  EXPECT_FALSE(position.forward_button().is_pressed());
  key_up(rirezar::key::right);
  EXPECT_EQ(form().seeks, 3);
  document().stop();
}

TEST_F(PanelPlayTest, TheDisplaySendsItsCommandsAndTogglesTheTime) {
  select_note(30, 1);
  ASSERT_TRUE(document().play(0));
  form().show_play();
  PanelDisplay& display = form().play.display();
  display.on_focus_request();
  key(rirezar::key::enter);
  key(rirezar::key::left);
  key(rirezar::key::right);
  key(rirezar::key::up);
  tap(display.clock());
  EXPECT_EQ(form().commands, (std::vector<std::string>{"DisplayEnter", "DisplayLeft", "DisplayRight", "DisplayEnter"}));

  EXPECT_FALSE(display.shows_remaining());
  form().play.toggle_time_mode();
  form().play.refresh();
  EXPECT_EQ(to_utf8(display.clock().text()).substr(0, 4), "-0:0");
  form().play.toggle_time_mode();
  form().play.refresh();
  EXPECT_EQ(to_utf8(display.clock().text()).substr(0, 4), "0:00");
  document().stop();
}

}  // namespace
}  // namespace panel_test
