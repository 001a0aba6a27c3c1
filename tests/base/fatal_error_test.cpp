#include "base/fatal_error.h"

#include <gtest/gtest.h>

#include "base/locks.h"
#include "base/registry_path.h"
#include "platform/text/utf.h"
#include "tests/support/fatal_end.h"
#include "tests/support/test_environment.h"

namespace os {
namespace {

TEST(FatalError, LogsShowsAndEnds) {
  ASSERT_TRUE(registry_write_text(u"HKEY_CURRENT_USER\\Software\\Tarn", u"unused", u""));
  const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end(
      [] { fatal_error(u"CActiveScheduler::process_actives()", u"Active object 12 is not marked active"); });
  EXPECT_TRUE(end.ended);
  const std::string& shown = end.shown;
  EXPECT_NE(shown.find("[CActiveScheduler::process_actives()] Active object 12 is not marked active"),
            std::string::npos);
}

TEST(FatalErrorDeathTest, EndsTheProcessWithExitCodeZero) {
  EXPECT_EXIT(fatal_error(u"here", u"broken skin"), testing::ExitedWithCode(0), "broken skin");
}

TEST(Locks, MutexIsRecursiveAndEventsSignal) {
  liba::Mutex m;
  {
    liba::ScopedLock a(m);
    liba::ScopedLock b(m);
  }
  liba::Event manual(true);
  manual.set();
  manual.wait();
  EXPECT_TRUE(manual.wait_ms(0));  // stays set
  manual.reset();
  EXPECT_FALSE(manual.wait_ms(0));
  liba::Event automatic(false);
  automatic.set();
  automatic.wait();
  EXPECT_FALSE(automatic.wait_ms(0));  // cleared by the wait
}

}  // namespace
}  // namespace os
