#pragma once

// Tests of code that must end the program through fatal_error: the end is
// turned into an exception, so the test goes on and can read what was shown.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "base/fatal_error.h"

namespace sonalin_test {

// For death tests: the process ended by itself with a code that tells its
// caller something went wrong.
inline bool exited_with_failure(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

struct ProcessEnded {};

[[noreturn]] inline void throw_instead_of_ending() { throw ProcessEnded{}; }

struct FatalEnd {
  bool ended = false;  // the code ended the program
  std::string shown;   // what it wrote on standard error meanwhile
};

template <typename Code>
FatalEnd run_to_fatal_end(Code&& code) {
  FatalEnd end;
  os::set_process_end_handler(&throw_instead_of_ending);
  testing::internal::CaptureStderr();
  try {
    code();
  } catch (const ProcessEnded&) {
    end.ended = true;
  }
  end.shown = testing::internal::GetCapturedStderr();
  os::set_process_end_handler(nullptr);
  return end;
}

}  // namespace sonalin_test
