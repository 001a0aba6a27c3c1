/*
 * Walks a source tree and loads the text of its C and C++ files into memory, with paths relative
 * to the top. The files come in the order of the directory iterator, which the standard leaves
 * unspecified.
 */
#include "tools/layer_check/source_tree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace layer_check {
namespace {

namespace fs = std::filesystem;

// The comparison minds case, so a.h is a source and a.H is not.
bool is_source(const fs::path& path) {
  static const char* const kExtensions[] = {".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp"};
  const std::string extension = path.extension().string();
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* e) { return extension == e; });
}

}  // namespace

std::string read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<SourceFile> read_source_tree(const std::string& top) {
  std::vector<SourceFile> files;
  std::error_code error;
  fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path& path = it->path();
    if (it->is_directory(error)) {
      // The top itself does not meet this test, so "." can be walked.
      if (path.filename().string().starts_with('.') || fs::exists(path / "CMakeCache.txt", error))
        it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(error) || !is_source(path)) continue;
    // With the top src, src/a/b.h becomes a/b.h, with "/" on every platform.
    files.push_back({path.lexically_relative(top).generic_string(), read_whole_file(path.string())});
  }
  return files;
}

}  // namespace layer_check
