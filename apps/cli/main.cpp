// sonalin-cli: records, appends, plays and inspects notes from scripts and
// terminals, over the same libraries as the recorder.

#include <cstdio>
#include <cstring>
#include <iterator>

#include "apps/cli/cli_command.h"
#include "apps/cli/formats.h"

namespace cli {

int fail(int code, const std::string& text) {
  std::fprintf(stderr, "sonalin-cli: %s\n", text.c_str());
  return code;
}

namespace {

// The commands, in the order the help text lists them.
const Command commands[] = {
    {"help", "", nullptr},
    {"record", "[--format 0..5|NAME] [--boost 0..3] [--seconds S] FILE", run_record},
    {"append", "[--seconds S] FILE", run_append},
    {"info", "FILE", run_info},
    {"play", "[--from UNITS] [--volume 0..1] FILE", run_play},
    {"calls", "", run_calls},
    {"call", "in|out NUMBER", run_call},
    {"hangup", "", run_hangup},
};

// The caller picks the stream: help that was asked for goes to standard output, help shown because
// of a mistake to standard error. The command and format lines come from their tables, so a new
// row appears here by itself.
void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: sonalin-cli COMMAND [OPTIONS] [ARGUMENTS]\n\ncommands:\n");
  for (const Command& command : commands) std::fprintf(out, "  %s %s\n", command.word, command.usage);
  std::fprintf(out, "\nformats of a new note (--format, by number or name):\n");
  for (const FormatName& format : format_names)
    std::fprintf(out, "  %d  %-9s %s\n", format.number, format.name, format.description);
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
  if (argc < 2) {
    cli::print_usage(stderr);
    return cli::exit_usage;
  }
  const char* word = argv[1];
  if (std::strcmp(word, "help") == 0 || std::strcmp(word, "--help") == 0) {
    cli::print_usage(stdout);
    return cli::exit_ok;
  }
  for (const cli::Command& command : cli::commands) {
    // The help row has no function to run; main has answered that word above, and the null test
    // skips its row. A command gets only what follows its word: "record --boost 2 a.mp3" passes
    // "--boost", "2" and "a.mp3".
    if (command.run && std::strcmp(command.word, word) == 0)
      return command.run(cli::Arguments(argv + 2, argv + argc));
  }
  // The usage goes first, so that the reason stays as the last line on the terminal.
  cli::print_usage(stderr);
  return cli::fail(cli::exit_usage, std::string("unknown command \"") + word + "\"");
}
