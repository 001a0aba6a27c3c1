/*
 * Gives a test program its entry point, its private folder tree and the helpers tests share.
 * Before GoogleTest starts, main builds the tree and points environment variables, registry store
 * and program name into it; the helpers then derive their paths from that one root. The scoped
 * classes change process-wide state, the environment or the log switch, so they affect everything
 * running in the process while they live.
 */
#include "tests/support/test_environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "base/paths.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/shell_folders.h"
#include "platform/text/utf.h"

namespace sonalin_test {
namespace {

// Both are filled once by create_sandbox and only read afterwards; until then they are empty.
std::string g_sandbox;
std::u16string g_program;

// Only the clean-up hangs on GoogleTest, as the folder must exist before the tests start. Setting
// SONALIN_KEEP_SANDBOX to any value, even an empty one, keeps the folder for inspection.
class Sandbox : public ::testing::Environment {
 public:
  void SetUp() override {}
  void TearDown() override {
    // With an error code passed in, a failed removal does not throw.
    std::error_code ignored;
    if (!std::getenv("SONALIN_KEEP_SANDBOX")) std::filesystem::remove_all(g_sandbox, ignored);
  }
};

void create_sandbox() {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the six X's in place, so the string holds
  // the real path afterwards.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/sonalin-test-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  g_sandbox = pattern;
  for (const char* sub : {"/app", "/documents", "/config", "/data", "/state", "/runtime"})
    ::mkdir((g_sandbox + sub).c_str(), 0700);
  ::setenv("HOME", g_sandbox.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (g_sandbox + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (g_sandbox + "/data").c_str(), 1);
  ::setenv("XDG_STATE_HOME", (g_sandbox + "/state").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (g_sandbox + "/runtime").c_str(), 1);
  ::setenv("SONALIN_REGISTRY", (g_sandbox + "/config/sonalin/registry").c_str(), 1);
  ::setenv("SONALIN_FOLDER_MY_DOCUMENTS", (g_sandbox + "/documents").c_str(), 1);
  ::setenv("SONALIN_FOLDER_WINDOWS", (g_sandbox + "/windows").c_str(), 1);
  ::setenv("SONALIN_FOLDER_STARTUP", (g_sandbox + "/config/autostart").c_str(), 1);
  ::setenv("SONALIN_FOLDER_PROGRAMS", (g_sandbox + "/data/applications").c_str(), 1);
  ::setenv("SONALIN_FOLDER_START_MENU", (g_sandbox + "/data/applications").c_str(), 1);
  ::setenv("SONALIN_FOLDER_PROGRAM_FILES", g_sandbox.c_str(), 1);
  // The machine's own buses are never asked (a test that holds the screen
  // on would otherwise hold off this machine's sleep); tests that want a
  // bus start a private one.
  const std::string no_bus = "unix:path=" + g_sandbox + "/runtime/no-bus";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", no_bus.c_str(), 1);
  ::setenv("DBUS_SYSTEM_BUS_ADDRESS", no_bus.c_str(), 1);
  platform::registry::set_store_path("");
  g_program = platform::from_utf8(g_sandbox + "/app/sonalin");
  platform::set_program_file_name_for_test(&g_program);
  // Comes last, once the folder variables and the program name are in place.
  os::reload_special_folders();
}

}  // namespace

const std::string& sandbox() { return g_sandbox; }

std::u16string program_file() { return g_program; }

std::string log_file() { return g_sandbox + "/state/sonalin/sonalin.txt"; }

std::string make_temp_folder(const std::string& name) {
  // One counter serves all names, so asking twice for "a" gives "a-1" and then "a-2".
  static int counter = 0;
  const std::string path = g_sandbox + "/" + name + "-" + std::to_string(++counter);
  std::filesystem::create_directories(path);
  return path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {

void set_log_switch(uint32_t value) {
  namespace reg = platform::registry;
  reg::set_value(reg::Root::current_user, u"Software\\Tarn", u"Log", reg::Value::of_dword(value));
}

}  // namespace

LogCapture::LogCapture() {
  set_log_switch(1);
  // Flushed before measuring, so that earlier entries still buffered count as old text. With no
  // log file yet the size is 0.
  os::get_log().flush();
  start_ = read_file(log_file()).size();
}

// Writes 0 whatever the switch was before, so captures should not overlap.
LogCapture::~LogCapture() { set_log_switch(0); }

std::string LogCapture::text() const {
  os::get_log().flush();
  const std::string bytes = read_file(log_file());
  std::u16string text;
  // Decodes little-endian 16-bit units from where the capture began. The file's first two bytes,
  // the place of a byte order mark, are skipped even when it began at 0; an odd last byte is left
  // out.
  for (size_t i = std::max<size_t>(start_, 2); i + 1 < bytes.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
  return platform::to_utf8(text);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
  // Copied before the change, as setenv may invalidate the pointer getenv gave. An unset variable
  // leaves saved_ empty, which the destructor tells apart from one set to an empty text.
  if (const char* old = std::getenv(name)) saved_ = old;
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
  if (saved_)
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedZone::ScopedZone(const char* zone) {
  variable_.emplace("TZ", zone);
  ::tzset();
}

ScopedZone::~ScopedZone() {
  // Reset by hand so that TZ is restored before tzset reads it; the member's own destruction would
  // come after this body.
  variable_.reset();
  ::tzset();
}

bool have_tool(const char* program) {
  // The name goes into the shell line unquoted, so it must be a plain word.
  return run_command(std::string("command -v ") + program + " >/dev/null 2>&1") == 0;
}

int run_command(const std::string& command, std::string* output) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  size_t n;
  // Read to the end even when no output is wanted, or a talkative command could block on a full
  // pipe.
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
    if (output) output->append(buf, n);
  const int status = ::pclose(pipe);
  // A command ended by a signal gives -1, as does a pipe that could not be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sonalin_test

int main(int argc, char** argv) {
  // Must run first, so that whatever the tests start sees the sandbox's variables. GoogleTest
  // takes ownership of the environment object registered below.
  sonalin_test::create_sandbox();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new sonalin_test::Sandbox);
  return RUN_ALL_TESTS();
}
