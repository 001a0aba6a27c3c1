#include <gtest/gtest.h>

#include "base/error_base.h"
#include "base/file.h"
#include "tests/support/test_environment.h"

namespace liba {
namespace {

// The commands launcher has no screen for errors; it logs their texts.
TEST(ErrorTexts, AreLoggedOnlyWhenTheProgramAsksForIt) {
  sonalin_test::LogCapture log;
  { os::File quiet(u"%my_documents%/missing-1.wav", os::File::read_mode); }
  log_error_texts(true);
  { os::File logged(u"%my_documents%/missing-2.wav", os::File::read_mode); }
  log_error_texts(false);
  EXPECT_EQ(log.text().find("missing-1"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("FILE ERROR = 'can't open file '%my_documents%/missing-2.wav''\n"), std::string::npos)
      << log.text();
}

}  // namespace
}  // namespace liba
