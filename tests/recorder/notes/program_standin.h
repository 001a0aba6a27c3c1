#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_environment.h"

namespace notes_testing {

// The stand-in of tests/helpers/program_standin.cpp under the name of the
// program it replaces, in a folder of its own, recording into a file.
class ProgramStandIn {
 public:
  ProgramStandIn(const std::string& folder, const std::string& name) : path_(folder + "/" + name) {
    std::filesystem::create_directories(folder);
    std::filesystem::remove(path_);
    std::filesystem::create_symlink(SONALIN_PROGRAM_STANDIN, path_);
    std::filesystem::remove(record_);
  }

  const std::string& path() const { return path_; }
  const std::string& record_file() const { return record_; }

  // The argument vectors it was started with, in order.
  std::vector<std::vector<std::string>> starts() const {
    std::vector<std::vector<std::string>> starts;
    const std::string text = sonalin_test::read_file(record_);
    size_t at = 0;
    auto number = [&](size_t& value) {
      const size_t end = text.find('\n', at);
      if (end == std::string::npos) return false;
      value = std::stoul(text.substr(at, end - at));
      at = end + 1;
      return true;
    };
    size_t count = 0;
    while (number(count)) {
      std::vector<std::string> args;
      for (size_t i = 0, size = 0; i < count && number(size); ++i, at += size) args.push_back(text.substr(at, size));
      starts.push_back(args);
    }
    return starts;
  }

 private:
  std::string path_;
  std::string record_ = sonalin_test::make_temp_folder("standin") + "/record";
  sonalin_test::ScopedVariable record_variable_{"SONALIN_STANDIN_RECORD", record_.c_str()};
};

}  // namespace notes_testing
