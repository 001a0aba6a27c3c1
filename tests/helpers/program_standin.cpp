// Stands in for the desktop's programs that the recorder starts, so that
// tests see exactly which argument vector reached them. Linked or copied
// under the name of the program it replaces:
//
//   xdg-email (or any other name): records its arguments and ends.
//   gsettings: records its arguments and keeps "get", "set" and
//     "reset-recursively" of keys in a state file, printing what it holds as
//     gsettings does (an unset list of shortcuts as "@as []").
//
// Each start appends its arguments to $SONALIN_STANDIN_RECORD: their number
// on a line, then each as its length in bytes on a line and its bytes, so
// that blanks, quotes, line ends and any byte are recorded as they came.
// The gsettings state lives in $SONALIN_STANDIN_STATE. While
// $SONALIN_STANDIN_FAIL is set, every start fails with status 1.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string length_prefixed(const std::string& text) { return std::to_string(text.size()) + "\n" + text; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> read_state(const std::string& path) {
  std::map<std::string, std::string> state;
  std::istringstream in(read_file(path));
  auto next = [&in](std::string& out) {
    size_t size = 0;
    if (!(in >> size) || in.get() != '\n') return false;
    out.resize(size);
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
  };
  std::string key, value;
  while (next(key) && next(value)) state[key] = value;
  return state;
}

void write_state(const std::string& path, const std::map<std::string, std::string>& state) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const auto& [key, value] : state) out << length_prefixed(key) << length_prefixed(value);
}

int gsettings(const std::vector<std::string>& args) {
  const char* state_file = std::getenv("SONALIN_STANDIN_STATE");
  if (!state_file) return 1;
  std::map<std::string, std::string> state = read_state(state_file);
  if (args.size() == 3 && args[0] == "get") {
    const auto known = state.find(args[1] + " " + args[2]);
    const std::string value =
        known != state.end() ? known->second : args[2] == "custom-keybindings" ? "@as []" : "''";
    std::printf("%s\n", value.c_str());
    return 0;
  }
  if (args.size() == 4 && args[0] == "set") {
    state[args[1] + " " + args[2]] = args[3];
    write_state(state_file, state);
    return 0;
  }
  if (args.size() == 2 && args[0] == "reset-recursively") {
    for (auto it = state.begin(); it != state.end();)
      it = it->first.rfind(args[1] + " ", 0) == 0 ? state.erase(it) : std::next(it);
    write_state(state_file, state);
    return 0;
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const char* record = std::getenv("SONALIN_STANDIN_RECORD")) {
    std::string entry = std::to_string(args.size()) + "\n";
    for (const std::string& arg : args) entry += length_prefixed(arg);
    std::ofstream(record, std::ios::binary | std::ios::app) << entry;
  }
  if (std::getenv("SONALIN_STANDIN_FAIL")) return 1;
  const std::string name = argv[0];
  if (name.substr(name.find_last_of('/') + 1) == "gsettings") return gsettings(args);
  return 0;
}
