// Options of the sonalin-cli commands: "--name value" or "--name=value",
// then the other arguments in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "apps/cli/cli_command.h"

namespace cli {

struct ParsedArguments {
  std::map<std::string, std::string> options;  // by name, without the dashes
  std::vector<std::string> rest;
};

// Splits the arguments by the option names the command knows. False, with
// the reason in `error`, for an unknown option or one without its value.
bool parse_arguments(const Arguments& arguments, const std::vector<std::string>& known, ParsedArguments& parsed,
                     std::string& error);

// The whole text as a number in [low, high]; false otherwise.
bool parse_whole_number(const std::string& text, int low, int high, int& value);
// A finite number of seconds above 0.
bool parse_seconds(const std::string& text, double& seconds);

}  // namespace cli
