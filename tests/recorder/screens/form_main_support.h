#pragma once

// The main screen headless, over the shipped default skin and languages, on
// the test clock, with the file audio backend as microphone and speakers
// and the simulated telephone line.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/active_scheduler.h"
#include "base/fatal_error.h"
#include "base/paths.h"
#include "platform/audio/backend_choice.h"
#include "platform/display/device_screen.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/telephony/backend_choice.h"
#include "platform/telephony/sim_line.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "platform/window/window.h"
#include "recorder/core/document.h"
#include "recorder/core/ini_file.h"
#include "recorder/screens/form_main.h"
#include "tests/platform/window_test_support.h"
#include "tests/recorder/screens/screens_test_support.h"
#include "tests/support/test_environment.h"

namespace form_main_test {

using platform::testing_support::pump;
using screens_test::lay_out_program_folder;

// Everything a note or setting left in the sandbox goes between tests.
inline void clear_user_files() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::remove_all(fs::path(sonalin_test::sandbox()) / "documents" / "My Sonalin", error);
  fs::remove(platform::to_utf8(settings_file_name()), error);
}

// A fatal error would end the test program with exit code 0.
[[noreturn]] inline void abort_on_fatal_error() {
  std::fputs("the program ended through a fatal error\n", stderr);
  std::abort();
}

inline std::u16string setting(const std::u16string& key) {
  IniFile file(settings_file_name());
  return file.read_text(key, u"<missing>");
}

class FormMainTest : public testing::Test {
 protected:
  void SetUp() override {
    os::set_process_end_handler(&abort_on_fatal_error);
    lay_out_program_folder();
    clear_user_files();
    platform::set_device(platform::DeviceDescription{});
    platform::drive_tick_count(1000);
    platform::start_display(platform::DisplayKind::headless);
    platform::answer_message_boxes_at_once(platform::IDOK);
    platform::clear_shown_message_boxes();
    platform::telephony::select_telephony_backend("sim");
    platform::telephony::sim::reset();
    hear_tone();
    scheduler = std::make_unique<CActiveScheduler>();
    document = std::make_unique<Document>();
    document->load_settings();
    document->skin.load(os::expand_path(u"%app_path%/skins/default/default.skin"), rirezar::Size{480, 640});
    document->skin.set_language(u"English");
    form = std::make_unique<FormMain>(*document, document->skin);
    form->show(true);
    pump();
  }
  void TearDown() override {
    form.reset();
    document.reset();
    pump();
    scheduler.reset();
    platform::stop_display();
    platform::release_tick_count();
    platform::answer_message_boxes_by_test();
    platform::select_audio_backend("none");
    platform::telephony::select_telephony_backend("none");
    os::set_process_end_handler(nullptr);
  }

  // The microphone hears a tone, many times faster than real time, so
  // that recordings have audio in them at once.
  static void hear_tone() {
    const std::string speakers = sonalin_test::make_temp_folder("speakers") + "/heard.wav";
    platform::select_audio_backend("file:tone:440," + speakers + ",speed=50");
  }

  // The commands as the soft keys and menus send them.
  void command(const std::u16string& text) {
    form->on_menu_item_click_broadcast(text);
    pump();
  }

  // Waits until the line reports a call of the type: 0 none, 1 incoming,
  // 2 outgoing.
  bool call_type_becomes(int type) {
    return sonalin_test::wait_until([&] {
      pump();
      std::u16string name, number;
      return form->call_monitor().get_call(name, number) == type;
    });
  }

  // Records a note a little while and stops; its path.
  std::u16string record_note() {
    command(u"Record");
    EXPECT_TRUE(sonalin_test::wait_until([&] { return document->time_meter.elapsed() >= 1.0; }));
    command(u"Stop");
    return document->SelectedPath;
  }

  // Which of the soft keys show: "Menu", "Record", "Pause", "Resume",
  // "Stop", in that order.
  std::string keys() const {
    std::string shown;
    const rirezar::MenuMainButton* all[] = {&form->menu, &form->record_key, &form->pause_key, &form->resume_key,
                                            &form->stop_key};
    for (const rirezar::MenuMainButton* key : all)
      if (key->is_visible()) shown += (shown.empty() ? "" : " ") + platform::to_utf8(key->id());
    return shown;
  }

  std::unique_ptr<CActiveScheduler> scheduler;
  std::unique_ptr<Document> document;
  std::unique_ptr<FormMain> form;
  sonalin_test::ScopedVariable no_cards_{"SONALIN_STORAGE_CARDS", ""};
};

}  // namespace form_main_test
