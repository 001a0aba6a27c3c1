#include "base/fatal_error.h"

#include <gtest/gtest.h>

#include "base/locks.h"
#include "base/registry_path.h"
#include "platform/shell/message_box.h"
#include "platform/text/utf.h"
#include "platform/window/headless_display.h"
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

// The end is a failure to anyone who started the program: never code 0.
TEST(FatalErrorDeathTest, EndsTheProcessWithItsOwnExitCode) {
  EXPECT_EXIT(fatal_error(u"here", u"broken skin"), testing::ExitedWithCode(70), "\\[here\\] broken skin");
}

// Nobody sees the headless display: the message goes to standard error and
// the program ends rather than wait for an answer that never comes. A test
// that has the headless display answer boxes at once sees the box too.
TEST(FatalError, OnTheHeadlessDisplayGoesToStandardErrorAndEnds) {
  platform::headless::start();
  for (const bool answered_at_once : {false, true}) {
    platform::clear_shown_message_boxes();
    if (answered_at_once) platform::answer_message_boxes_at_once(std::nullopt);
    const sonalin_test::FatalEnd end = sonalin_test::run_to_fatal_end([] { fatal_error(u"here", u"broken skin"); });
    platform::answer_message_boxes_by_test();
    EXPECT_TRUE(end.ended);
    EXPECT_NE(end.shown.find("[here] broken skin"), std::string::npos) << end.shown;
    const auto boxes = platform::shown_message_boxes();
    ASSERT_EQ(boxes.size(), answered_at_once ? 1u : 0u);
    if (answered_at_once) {
      EXPECT_EQ(boxes[0].caption, u"here");
    }
  }
  platform::headless::stop();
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
