// sonalin-cli: one command word, then its options and arguments. Each command
// lives in a source of its own and is listed once in the table of main.cpp.
#pragma once

#include <string>
#include <vector>

namespace cli {

using Arguments = std::vector<std::string>;

struct Command {
  const char* word;
  const char* usage;  // what follows the word, for the help text
  int (*run)(const Arguments& arguments);
};

// Exit codes every command uses.
constexpr int exit_ok = 0;
constexpr int exit_failure = 1;  // the work could not be done (file, device, format)
constexpr int exit_usage = 2;    // the command line itself is wrong
constexpr int exit_no_device = 3;  // the sound device does not open

// Reports a failure on standard error as "sonalin-cli: <text>" and returns
// `code`, so a command can end with `return fail(...)`.
int fail(int code, const std::string& text);

// The note commands (record_command.cpp, append_command.cpp, info_command.cpp).
int run_record(const Arguments& arguments);
int run_append(const Arguments& arguments);
int run_info(const Arguments& arguments);
int run_play(const Arguments& arguments);

// The telephony commands (calls_command.cpp, call_command.cpp).
int run_calls(const Arguments& arguments);
int run_call(const Arguments& arguments);
int run_hangup(const Arguments& arguments);

}  // namespace cli
