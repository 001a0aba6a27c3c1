#include "platform/shell/command_line_join.h"

#include "platform/text/file_names.h"

namespace platform {
namespace {

bool needs_quotes(const std::u16string& argument) {
  return argument.empty() || argument.find_first_of(u" \t\"") != std::u16string::npos;
}

// Inside quotes, backslashes are plain unless a quote follows them: then
// each stands doubled, and a quote of the argument itself gets one more.
void append_quoted(std::u16string& line, const std::u16string& argument) {
  line.push_back(u'"');
  size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      line.append(2 * backslashes + 1, u'\\');
    } else {
      line.append(backslashes, u'\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  line.append(2 * backslashes, u'\\');
  line.push_back(u'"');
}

}  // namespace

std::u16string join_command_line(const std::vector<std::u16string>& arguments) {
  std::u16string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line.push_back(u' ');
    if (needs_quotes(arguments[i]))
      append_quoted(line, arguments[i]);
    else
      line += arguments[i];
  }
  return line;
}

std::u16string command_line_of(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(from_file_name(argv[i]));
  return join_command_line(arguments);
}

}  // namespace platform
