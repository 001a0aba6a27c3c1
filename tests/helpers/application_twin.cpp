// A program that behaves like a start of the recorder: it guards the single
// instance and, when it is the first, opens a window of the application's
// class that receives handed-over command lines. The single-instance tests
// start it twice and read what each start wrote to its report file.
//
//   application_twin <report> [--hold N] [--box] [--release-on FILE]
//                    [--never-release] [--busy-until FILE]
//                    [-- words of the command line...]
//
// --busy-until keeps the user-interface thread busy inside the window
// procedure of a copy-data message until the file exists.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/active_scheduler.h"
#include "base/application.h"
#include "platform/shell/command_line_join.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"
#include "tests/helpers/handover_report.h"

namespace {

int g_copies = 0;
platform::Window g_main;
platform::Window g_box;
std::string g_busy_until;

helpers::ReportingReceiver g_receiver(u"twin-exit");

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

platform::LResult main_procedure(platform::Window window, uint32_t message, platform::WParam wparam,
                                 platform::LParam lparam) {
  if (message == platform::WM_COPYDATA) {
    const auto* data = reinterpret_cast<const platform::CopyData*>(lparam);
    helpers::report("copydata " + std::to_string(data->data) + " " + std::to_string(data->size));
    ++g_copies;
    while (!g_busy_until.empty() && !exists(g_busy_until))
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (message == platform::WM_ACTIVATE && wparam != platform::WA_INACTIVE)
    helpers::report(window == g_box ? "active box" : "active main");
  platform::LResult result = 0;
  if (window == g_main && g_receiver.handle_message(message, wparam, lparam, result)) return result;
  return platform::default_window_procedure(window, message, wparam, lparam);
}

// Handles what other processes send, but leaves posted messages queued.
void handle_sent_only() {
  platform::Message m;
  platform::peek_message(m, {}, 0xFFFFFFFFu, 0xFFFFFFFFu, platform::PeekMode::keep);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  helpers::report_fd = ::open(argv[1], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  int hold = 0;
  bool box = false, never_release = false;
  std::string release_on;
  int words = argc;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--hold" && i + 1 < argc) hold = std::atoi(argv[++i]);
    else if (arg == "--box") box = true;
    else if (arg == "--release-on" && i + 1 < argc) release_on = argv[++i];
    else if (arg == "--never-release") never_release = true;
    else if (arg == "--busy-until" && i + 1 < argc) g_busy_until = argv[++i];
    else if (arg == "--") { words = i + 1; break; }
  }

  std::vector<std::u16string> command;
  for (int i = words; i < argc; ++i) command.push_back(platform::from_utf8(argv[i]));
  os::Application application(0);
  if (application.show_running_instance_open_bracket(platform::join_command_line(command), u"Sonalin")) {
    int own = 0;
    for (platform::Window w : platform::thread_windows(platform::current_thread_id()))
      if (platform::get_class_name(w) == application.window_class_name()) ++own;
    helpers::report("handed over, own windows " + std::to_string(own));
    return 10;
  }
  helpers::report("first");

  platform::register_class(platform::WindowClass{application.window_class_name(), 0, &main_procedure});
  platform::CreateWindowParams params;
  params.class_name = application.window_class_name();
  params.title = u"Sonalin";
  params.style = platform::WS_VISIBLE;
  g_main = platform::create_window(params);
  g_receiver.set_window(g_main);
  if (box) {
    platform::register_class(platform::WindowClass{u"#32770", 0, &main_procedure});
    params.class_name = u"#32770";
    // Created last, the box stands in front of the main window, as a
    // message box does; made disabled, it does not take the activation, so
    // it is not brought forward yet.
    params.style |= platform::WS_DISABLED;
    g_box = platform::create_window(params);
    platform::enable_window(g_box, true);
  }

  if (never_release) {
    helpers::report("holding");
    for (;;) ::pause();
  }
  if (!release_on.empty()) {
    helpers::report("holding");
    while (!exists(release_on)) handle_sent_only();
  }
  helpers::report("released");
  application.release_instance();
  helpers::report("ready");

  while (g_copies < hold) handle_sent_only();
  platform::Message m;
  while (platform::get_message(m) == platform::GetResult::message) platform::dispatch_message(m);
  helpers::report("end");
  return 0;
}
