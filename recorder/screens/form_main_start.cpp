#include "recorder/screens/form_main_start.h"

#include <cstdio>
#include <optional>

#include "base/application.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/display/device_screen.h"
#include "platform/shell/device.h"
#include "platform/shell/message_box.h"
#include "platform/shell/termination_watch.h"
#include "platform/window/message_queue.h"
#include "platform/window/tick_count.h"
#include "recorder/core/document.h"
#include "recorder/screens/form_main.h"

namespace {

constexpr char16_t kApplicationName[] = u"Sonalin";
constexpr char16_t kSkinVersion[] = u"Sonalin_1.01";

void log_step(int step) {
  os::get_log() << u"====" << step << u" " << static_cast<long>(platform::tick_count()) << u"\n";
}

// The skin holds the version for this screen; otherwise the user is told
// and the program ends.
bool load_default_skin(Document& document, rirezar::Size screen) {
  document.skin.load(os::expand_path(u"%app_path%/skins/default/default.skin"), screen);
  return document.skin.check_version(kSkinVersion, screen);
}

// The main screen's life: shown unless the program runs in the background,
// a recording at once for "record", the loop until Exit (or a termination
// signal), the settings saved.
void run_main_screen(os::Application& application, Document& document, const std::u16string& command_line,
                     const std::function<void(FormMain&)>& before_loop) {
  log_step(2);
  FormMain form(document, document.skin);
  log_step(3);
  application.release_instance();
  if (command_line != u"auto") form.show(true);
  if (command_line == u"record") form.record_start();
  log_step(4);
  {
    const platform::TerminationWatch termination(platform::current_thread_id());
    if (before_loop) before_loop(form);
    form.do_modal();
  }
  document.save_settings();
}

}  // namespace

int run_recorder(const std::u16string& command_line, const std::function<void(FormMain&)>& before_loop) {
  log_step(1);
  os::Application application(0);
  os::get_log() << u"Cmd={" << command_line << u"}\n";
  if (application.show_running_instance_open_bracket(command_line, kApplicationName)) return 0;

  const bool own_display = !platform::display_started();
  if (own_display && platform::start_display() == platform::DisplayKind::headless)
    std::fputs("sonalin: no desktop display; running headless\n", stderr);
  {
    Document document;
    document.load_settings();
    const rirezar::Size screen{platform::screen_caps(platform::HORZRES), platform::screen_caps(platform::VERTRES)};
    if (!load_default_skin(document, screen)) {
      application.release_instance();
      platform::message_box(kSkinMissingText, kApplicationName, {}, platform::MB_OK | platform::MB_ICONWARNING);
    } else {
      // A language that cannot be read leaves English, or the skin's own keys.
      document.skin.set_language(document.Language);
      run_main_screen(application, document, command_line, before_loop);
    }
  }
  if (own_display) platform::stop_display();
  return 0;
}
