// Time from the start of a second program to the moment the running one has
// its command line: the wait a hardware button press costs. The benchmark
// starts itself as the running instance ("--running") and as each second
// start ("--second <text>").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/application.h"
#include "base/command_line_receiver.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

// Passed on to each child, which is how the XDG_RUNTIME_DIR set in main reaches the running
// instance and the second starts.
extern char** environ;

namespace {

int g_out = -1;

struct Receiver : os::CommandLineReceiver {
  void on_command_line(const std::u16string& text) override {
    // The line break ends the message for read_line on the other side of the pipe.
    const std::string line = platform::to_utf8(text) + "\n";
    if (::write(g_out, line.data(), line.size()) < 0) ::_exit(3);
    // The text is echoed before quitting, and the posted message then ends the loop in
    // run_running.
    if (text == u"end") platform::post_quit_message(0);
  }
} g_receiver;

platform::LResult procedure(platform::Window w, uint32_t m, platform::WParam wp, platform::LParam lp) {
  platform::LResult r = 0;
  if (g_receiver.handle_message(m, wp, lp, r)) return r;
  return platform::default_window_procedure(w, m, wp, lp);
}

int run_running() {
  g_out = STDOUT_FILENO;
  os::Application app(0);
  // True means another instance took the command line, so this process cannot be the receiver and
  // gives up.
  if (app.show_running_instance_open_bracket(u"", u"Sonalin")) return 2;
  platform::register_class(platform::WindowClass{app.window_class_name(), 0, &procedure});
  platform::CreateWindowParams params;
  params.class_name = app.window_class_name();
  const platform::Window w = platform::create_window(params);
  g_receiver.set_window(w);
  app.release_instance();
  // Sent only once the window exists and the receiver knows it; the benchmark waits for this line
  // before it starts the first second instance.
  if (::write(g_out, "ready\n", 6) < 0) return 3;
  platform::Message m;
  while (platform::get_message(m) == platform::GetResult::message) platform::dispatch_message(m);
  return 0;
}

int run_second(const char* text) {
  os::Application app(0);
  return app.show_running_instance_open_bracket(platform::from_utf8(text), u"Sonalin") ? 0 : 1;
}

std::string g_self;

pid_t spawn(std::vector<std::string> args, int out_fd) {
  // Inserted before the pointers are collected, because inserting can move the strings. The
  // pointers stay valid through the spawn as args is this function's own copy.
  args.insert(args.begin(), g_self);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A negative out_fd leaves the child's standard output as inherited.
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  pid_t pid = -1;
  if (::posix_spawn(&pid, g_self.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Reads single bytes so that nothing after the line break is taken from the pipe. At end of file
// or on an error it returns what it has, possibly an empty string, which matches no expected line.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line.push_back(c);
  return line;
}

void BM_HandOverToRunningInstance(benchmark::State& state) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return state.SkipWithError("pipe");
  const pid_t running = spawn({"--running"}, pipe_fds[1]);
  ::close(pipe_fds[1]);
  if (read_line(pipe_fds[0]) != "ready") return state.SkipWithError("running instance did not start");
  int n = 0;
  for (auto _ : state) {
    // A new text each pass, "record1", "record2" and so on, so an earlier pass's line cannot be
    // mistaken for this one's.
    const std::string text = "record" + std::to_string(++n);
    const pid_t second = spawn({"--second", text}, -1);
    // Timed to the first process's receipt; the second's own end is not.
    if (read_line(pipe_fds[0]) != text) state.SkipWithError("command line not received");
    // The second process is reaped with the clock stopped, so its exit neither counts nor overlaps
    // the next start.
    state.PauseTiming();
    int status = 0;
    ::waitpid(second, &status, 0);
    state.ResumeTiming();
  }
  const pid_t closer = spawn({"--second", "end"}, -1);
  ::waitpid(closer, nullptr, 0);
  ::waitpid(running, nullptr, 0);
  ::close(pipe_fds[0]);
}
BENCHMARK(BM_HandOverToRunningInstance)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 1;
  g_self.assign(self, static_cast<size_t>(n));
  // Both child roles branch off before the runtime folder is made: they must use the inherited one
  // to find each other.
  if (argc >= 2 && std::strcmp(argv[1], "--running") == 0) return run_running();
  if (argc >= 3 && std::strcmp(argv[1], "--second") == 0) return run_second(argv[2]);
  // A runtime folder of our own, so a recorder the user is running is not
  // disturbed.
  char folder[] = "/tmp/sonalin-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  ::setenv("XDG_RUNTIME_DIR", folder, 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
