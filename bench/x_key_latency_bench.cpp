// The time from a key pressed on a real X server to the form's handler:
// the demonstration form runs in the desktop window of the SDL display on
// Xvfb, xdotool gives that window the focus, and keys are pressed through
// the server's test extension as xdotool presses them. Each sample runs from
// just before the press is handed to the server to the moment the focused
// control's on_text hears the key's character; the key is let go before the
// next one. Reported: the median, the 90th percentile and the largest
// sample in microseconds (the benchmark's own time is their mean).
//
// Needs Xvfb and xdotool (scripts/install-deps); skipped without them.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/x_keyboard.h"
#include "platform/display/device_screen.h"
#include "platform/text/utf.h"
#include "platform/window/message_queue.h"
#include "tests/ui/demo/demo_form.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
  }
  return out;
}

bool have_tool(const std::string& name) { return !run("command -v " + name + " 2>/dev/null").empty(); }

// An X server without a screen, on a display number it picks itself.
class Xvfb {
 public:
  Xvfb() {
    int out[2];
    if (::pipe(out) != 0) return;
    const char* argv[] = {"Xvfb", "-displayfd", "1", "-screen", "0", "800x1000x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string number;
    char c = 0;
    while (pid_ && ::read(out[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(out[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// When the focused control last heard a character, for the thread that
// pressed the key.
struct Heard {
  std::mutex lock;
  std::condition_variable changed;
  std::optional<Clock::time_point> at;
};

Heard& heard() {
  static Heard h;
  return h;
}

void note_time(const std::string& line) {
  if (line.find(" text ") == std::string::npos) return;
  const Clock::time_point now = Clock::now();
  Heard& h = heard();
  std::lock_guard<std::mutex> lock(h.lock);
  h.at = now;
  h.changed.notify_all();
}

// The program's side: the desktop window with the form in its modal loop,
// on a thread of its own, as the recorder's user-interface thread.
class FormProgram {
 public:
  FormProgram() {
    thread_ = std::thread([this] { run(); });
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait(lock, [this] { return state_ != State::starting; });
  }
  ~FormProgram() {
    if (window_) platform::post_message(window_, platform::WM_CLOSE, 0, 0);
    thread_.join();
  }
  bool running() const { return state_ == State::running; }

 private:
  enum class State { starting, running, failed };

  void run() {
    if (platform::start_display(platform::DisplayKind::sdl) != platform::DisplayKind::sdl) {
      tell(State::failed, {});
      return;
    }
    {
      rirezar::Properties skin;
      skin.load(platform::from_utf8(SONALIN_DEMO_SKIN), rirezar::Size{480, 640});
      demo::DemoForm form(skin);
      demo::note_sink() = &note_time;
      form.show(true);
      tell(State::running, form.window());
      form.do_modal();
      demo::note_sink() = nullptr;
    }
    platform::stop_display();
  }
  void tell(State state, platform::Window window) {
    std::lock_guard<std::mutex> lock(lock_);
    window_ = window;
    state_ = state;
    changed_.notify_all();
  }

  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  State state_ = State::starting;
  platform::Window window_;
};

double percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, static_cast<size_t>(p * static_cast<double>(samples.size())))];
}

void BM_XKeyPressToFormHandler(benchmark::State& state) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!have_tool(tool)) {
      state.SkipWithError((std::string(tool) + " is not installed").c_str());
      return;
    }
  Xvfb xvfb;
  if (xvfb.display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  ::setenv("DISPLAY", xvfb.display().c_str(), 1);
  ::setenv("SDL_RENDER_DRIVER", "software", 1);
  FormProgram program;
  if (!program.running()) {
    state.SkipWithError("the SDL display did not start");
    return;
  }
  const std::string x = "DISPLAY=" + xvfb.display() + " ";
  const std::string found = run(x + "xdotool search --sync --name '^Sonalin$'");
  run(x + "xdotool windowfocus --sync " + found.substr(0, found.find('\n')));
  sonalin_bench::XKeyboard keyboard(xvfb.display());
  if (!keyboard.ok()) {
    state.SkipWithError("no XTEST on the X server");
    return;
  }

  std::vector<double> samples;
  Heard& h = heard();
  for (auto _ : state) {
    {
      std::lock_guard<std::mutex> lock(h.lock);
      h.at.reset();
    }
    const Clock::time_point pressed = Clock::now();
    keyboard.key("a", true);
    std::unique_lock<std::mutex> lock(h.lock);
    if (!h.changed.wait_for(lock, std::chrono::seconds(2), [&] { return h.at.has_value(); })) {
      lock.unlock();
      keyboard.key("a", false);
      state.SkipWithError("a key press never reached the form");
      break;
    }
    const double seconds = std::chrono::duration<double>(*h.at - pressed).count();
    lock.unlock();
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    keyboard.key("a", false);
    // The release is handled before the next press, as a typist's would be.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (samples.empty()) return;
  state.counters["median_us"] = percentile(samples, 0.5);
  state.counters["p90_us"] = percentile(samples, 0.9);
  state.counters["max_us"] = percentile(samples, 1.0);
}
BENCHMARK(BM_XKeyPressToFormHandler)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace
