#include "recorder/launcher/launcher.h"

#include <optional>

#include "base/application.h"
#include "base/error_base.h"
#include "base/log.h"
#include "base/paths.h"
#include "platform/display/device_screen.h"
#include "platform/shell/command_line.h"
#include "platform/shell/execute.h"
#include "platform/window/message_queue.h"
#include "recorder/launcher/splash_window.h"

namespace os {
namespace {

// The recorder and the launcher share one name, so that they share the
// instance lock and look for the same window class.
constexpr char16_t kApplicationName[] = u"Sonalin";

void run_message_loop() {
  platform::Message message;
  while (platform::get_message(message) == platform::GetResult::message) platform::dispatch_message(message);
}

// Nobody is told when the recorder does not start: the splash, if any,
// ends by its timer.
void start_recorder(const std::u16string& command_line) {
  const std::u16string program = expand_path(u"%app_path%/sonalin");
  if (!platform::start_program(program, platform::split_command_line(command_line)))
    get_log() << u"WinMain: cannot start " + program + u"\n";
}

}  // namespace

int run_launcher(const std::u16string& command_line) {
  liba::log_error_texts(true);
  Application application(0);
  if (application.show_running_instance_open_bracket(command_line, kApplicationName)) return 0;

  // This process holds the instance lock now.
  std::optional<SplashWindow> splash;
  bool shown = false;
  if (command_line.empty()) {
    platform::start_display();
    splash.emplace(application.window_class_name());
    shown = splash->show(expand_path(u"%app_path%/splash.bmp"));
  }
  start_recorder(command_line);
  // The recorder's own start waits for this.
  application.release_instance();
  if (shown) run_message_loop();
  splash.reset();
  if (platform::display_started()) platform::stop_display();
  return 0;
}

}  // namespace os
