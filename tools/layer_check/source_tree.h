#pragma once

#include <string>
#include <vector>

#include "tools/layer_check/include_check.h"

namespace layer_check {

// Every C and C++ file below the top of a source tree, with its text. Folders
// whose names start with a dot, and build folders (those holding a
// CMakeCache.txt), are not part of the sources.
std::vector<SourceFile> read_source_tree(const std::string& top);

// The whole file; empty when it cannot be read.
std::string read_whole_file(const std::string& path);

}  // namespace layer_check
