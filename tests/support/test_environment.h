#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>

namespace sonalin_test {

// Waits until `done` answers true, looking every 2 ms; false once the
// timeout passed. Tests wait on what they can observe, never on a guess of
// how long something takes: the timeout only ends a test that hangs.
template <typename Done>
bool wait_until(Done done, int timeout_ms = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Every test process runs inside a temporary folder of its own: the registry
// store, the special folders, the user's folders and the program's own
// folder all point there, so tests never touch the user's files or each other.
const std::string& sandbox();

// The program file name the sandbox pretends to run as: <sandbox>/app/sonalin.
std::u16string program_file();

// Where that program's log goes: the user's state folder of the sandbox.
std::string log_file();

// Switches the diagnostic log on for its lifetime and reads what was logged
// since it was made, as UTF-8.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string text() const;

 private:
  size_t start_ = 0;
};

// A fresh empty folder below the sandbox.
std::string make_temp_folder(const std::string& name);

// Reads a whole file as bytes; empty when missing.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Sets an environment variable, or unsets it for nullptr, until the end of
// the scope; child processes started meanwhile see the change.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The local time zone (a TZ name) until the end of the scope.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone);
  ~ScopedZone();
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<ScopedVariable> variable_;
};

// True when the program is found on PATH.
bool have_tool(const char* program);

// ThreadSanitizer slows a program many times over, beyond what tests that
// drive a separate program through a real X server by its timing allow; the
// other builds run those.
constexpr bool under_thread_sanitizer() {
#if defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

// Runs a shell command line; its standard output, and the exit status.
int run_command(const std::string& command, std::string* output = nullptr);

}  // namespace sonalin_test
