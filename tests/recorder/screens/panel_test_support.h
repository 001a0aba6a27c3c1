#pragma once

// The status panels as the main screen holds them, over the shipped default
// skin on the headless device screen: a small form of the main screen's
// section with only the panels and the size frame, which applies what the
// user sets as the main screen does and notes the commands that reach it.
// The document runs on the file audio backend.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "platform/audio/backend_choice.h"
#include "platform/display/device_screen.h"
#include "platform/gfx/picture.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/telephony/backend_choice.h"
#include "platform/text/utf.h"
#include "platform/window/activation.h"
#include "platform/window/tick_count.h"
#include "recorder/core/document.h"
#include "recorder/screens/panel_play.h"
#include "recorder/screens/panel_record.h"
#include "tests/platform/window_test_support.h"
#include "tests/support/test_environment.h"
#include "ui/device_class.h"
#include "ui/form.h"

namespace panel_test {

class PanelsForm : public rirezar::Form {
 public:
  explicit PanelsForm(Document& document)
      : Form(nullptr, &document.skin, u"FormMain", nullptr),
        document_(document),
        size_frame(*this, u"frmSize", rirezar::PropertySource::own_section),
        play(*this, document),
        record(*this, document, size_frame) {
    play.set_visible(false);
    record.set_visible(false);
    record.boost_choice().set_items({translate(u"Boost_off", u""), translate(u"Boost_on1", u""),
                                     translate(u"Boost_on2", u""), translate(u"Boost_on3", u"")});
    show(true);
    platform::set_foreground_window(window());
    platform::set_focus(window());
    set_active(true);
  }

  // As the main screen enters the playing or recording layout: the panel
  // shown, its levels focused and filled at once.
  void show_play() {
    record.set_visible(false);
    play.set_visible(true);
    play.levels().on_focus_request();
    play.refresh();
  }
  void show_record() {
    play.set_visible(false);
    record.set_visible(true);
    record.levels().on_focus_request();
    record.refresh();
  }

  void on_menu_item_click_broadcast(const std::u16string& command) override {
    commands.push_back(platform::to_utf8(command));
  }
  void on_state_changed(rirezar::Control* sender) override {
    if (sender == &play.volume_bar()) {
      document_.player.set_volume(play.volume_bar().get_value());
    } else if (sender == &record.level_bar()) {
      document_.level_meter.set_threshold(record.level_bar().get_value());
    } else if (sender == &play.position_bar()) {
      ++seeks;
      if (document_.is_playing()) {
        audio::FileReader& reader = document_.play_chain->reader();
        reader.seek_units(static_cast<int64_t>(static_cast<double>(reader.length_units()) *
                                               play.position_bar().get_value()));
      }
    }
  }

  std::vector<std::string> commands;
  int seeks = 0;

 private:
  Document& document_;

 public:
  rirezar::ControlFrame size_frame;
  PanelPlay play;
  PanelRecord record;
};

// The headless 480 x 640 Pocket PC on the test clock, the document with the
// default skin in English, and no telephone line.
class PanelTest : public testing::Test {
 protected:
  void SetUp() override {
    os::set_process_end_handler(&end_on_fatal_error);
    platform::set_device(platform::DeviceDescription{});
    rirezar::forget_device_class();
    platform::drive_tick_count(1000);
    platform::start_display(platform::DisplayKind::headless);
    platform::answer_message_boxes_at_once(platform::IDOK);
    platform::clear_shown_message_boxes();
    platform::telephony::select_telephony_backend("none");
  }
  void TearDown() override {
    platform::select_audio_backend("none");
    platform::testing_support::pump();
    platform::stop_display();
    platform::release_tick_count();
    os::set_process_end_handler(nullptr);
  }

  // The document, made after the audio backend is chosen.
  Document& document() {
    if (!document_) {
      document_ = std::make_unique<Document>();
      document_->skin.load(platform::from_utf8(std::string(SONALIN_APP_FOLDER) + "/skins/default/default.skin"),
                           rirezar::Size{480, 640});
      EXPECT_TRUE(document_->skin.set_language(platform::from_utf8(std::string(SONALIN_APP_FOLDER) + "/English.lng")));
    }
    return *document_;
  }
  PanelsForm& form() {
    if (!form_) form_ = std::make_unique<PanelsForm>(document());
    return *form_;
  }

  static void pump() { platform::testing_support::pump(); }
  // Keys and taps reach the form as its window and its modal loop hand
  // them on.
  void key_down(rirezar::KeyCode code) { form().handle(rirezar::event::KeyDown{code}); }
  void key_up(rirezar::KeyCode code) { form().handle(rirezar::event::KeyUp{code}); }
  void key(rirezar::KeyCode code) {
    key_down(code);
    key_up(code);
  }
  // A tap on a control, at a point its picture covers: the step buttons'
  // pictures let taps through between their arrows.
  void tap(rirezar::Control& control, double across = 0.5) {
    const rirezar::Rect r = control.rect();
    const rirezar::Point at{r.left + static_cast<int32_t>(across * (r.right - r.left)), (r.top + r.bottom) / 2};
    form().handle(rirezar::event::PointerDown{rirezar::PointerButton::primary, at, false});
    form().handle(rirezar::event::PointerUp{rirezar::PointerButton::primary, at, false});
    platform::advance_tick_count(1000);
  }

  // The screen as it is now, kept for a person to look at.
  static void keep_screen(const std::string& name) {
    pump();
    const std::string folder = std::string(SONALIN_TEST_ARTEFACTS) + "/screens";
    sonalin_test::run_command("mkdir -p '" + folder + "'");
    EXPECT_TRUE(platform::write_png(platform::compose_screen(), folder + "/" + name + ".png")) << name;
  }

  sonalin_test::ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};

 private:
  [[noreturn]] static void end_on_fatal_error() {
    std::fputs("the program ended through a fatal error\n", stderr);
    std::abort();
  }

  // In this order they go: the form before the document it shows.
  std::unique_ptr<Document> document_;
  std::unique_ptr<PanelsForm> form_;
};

}  // namespace panel_test
