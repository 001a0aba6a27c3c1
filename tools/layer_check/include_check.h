#pragma once

#include <string>
#include <vector>

#include "tools/layer_check/include_rules.h"

namespace layer_check {

// A C or C++ file of the tree; its path is relative to the tree's top and
// separated by "/".
struct SourceFile {
  std::string path;
  std::string text;
};

struct Violation {
  std::string path;
  int line = 0;
  std::string message;
};

// Every include of the files against the rules, in file and line order. A
// quoted include names a file beside the includer when there is one, else a
// path from the top of the tree, as the build's include path has it.
std::vector<Violation> check_includes(const Rules& rules, const std::vector<SourceFile>& files);

}  // namespace layer_check
