// Stands in for the recorder when the commands launcher starts it: it
// guards the single instance as the recorder does, opens a top-level window
// of the recorder's class that receives handed-over command lines, and
// reports everything to $SONALIN_STANDIN_REPORT, one line each:
//
//   "arg [<word>]" for each argument it was started with, "pid <id>", then
//   "handed over" when it found a running recorder (it then ends with 10),
//   or "started", "window" once its window exists, "got [<text>]" for each
//   command line handed to it, and "end". A handed-over "stop" ends it.
//
// With $SONALIN_STANDIN_WINDOW_AFTER set, it holds the instance lock without
// a window until that file exists, as a recorder still building its main
// screen does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "base/application.h"
#include "platform/shell/command_line_join.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/helpers/handover_report.h"

namespace {


helpers::ReportingReceiver g_receiver(u"stop");

platform::LResult procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                            platform::LParam lparam) {
  platform::LResult result = 0;
  if (g_receiver.handle_message(message, wparam, lparam, result)) return result;
  return platform::default_window_procedure(window, message, wparam, lparam);
}

bool exists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* report_file = std::getenv("SONALIN_STANDIN_REPORT");
  if (!report_file) return 2;
  helpers::report_fd = ::open(report_file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  for (int i = 1; i < argc; ++i) helpers::report(std::string("arg [") + argv[i] + "]");
  helpers::report("pid " + std::to_string(::getpid()));

  os::Application application(0);
  if (application.show_running_instance_open_bracket(platform::command_line_of(argc, argv), u"Sonalin")) {
    helpers::report("handed over");
    return 10;
  }
  helpers::report("started");
  if (const char* after = std::getenv("SONALIN_STANDIN_WINDOW_AFTER"))
    while (!exists(after)) std::this_thread::sleep_for(std::chrono::milliseconds(2));

  platform::register_class({application.window_class_name(), 0, &procedure});
  platform::CreateWindowParams params;
  params.class_name = application.window_class_name();
  params.title = u"Sonalin";
  params.style = platform::WS_VISIBLE;
  g_receiver.set_window(platform::create_window(params));
  application.release_instance();
  helpers::report("window");

  platform::Message m;
  while (platform::get_message(m) == platform::GetResult::message) platform::dispatch_message(m);
  helpers::report("end");
  return 0;
}
