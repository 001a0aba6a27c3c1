// The clock and format texts of the panels and the properties screen.

#include <gtest/gtest.h>

#include <limits>

#include "platform/text/utf.h"
#include "recorder/screens/panel_texts.h"

namespace {

using platform::to_utf8;

TEST(ClockText, ReadsAsTheClockShowsIt) {
  struct Case {
    double seconds;
    bool remaining;
    const char* text;
  } const cases[] = {
      {0, false, "0:00:00"},
      {0, true, "0:00:00"},  // a note at its very end: nothing left, no minus
      {0.99, true, "0:00:00"},
      {59, false, "0:00:59"},
      {59.9, false, "0:00:59"},
      {307, false, "0:05:07"},
      {307, true, "-0:05:07"},
      {3600, false, "1:00:00"},
      {35999, false, "9:59:59"},
      {36000, false, "10 h"},
      {36000, true, "-10 h"},
      {90061, false, "25 h"},
      {-5, false, "0:00:00"},
      {-5, true, "0:00:00"},
      {std::numeric_limits<double>::quiet_NaN(), true, "0:00:00"},
      {std::numeric_limits<double>::infinity(), false, "2562047788015215 h"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(to_utf8(clock_text(c.seconds, c.remaining)), c.text) << c.seconds << (c.remaining ? " remaining" : "");
}

TEST(InfoText, GivesTheRatesInThousands) {
  EXPECT_EQ(to_utf8(info_text(44100, 16, 64000)), "44kHz 16bit 64kbps");
  EXPECT_EQ(to_utf8(info_text(22050, 16, 32000)), "22kHz 16bit 32kbps");
  // Both rates are cut to whole thousands, so 32440 gives 32 and, below, 999 gives 0.
  EXPECT_EQ(to_utf8(info_text(8000, 4, 32440)), "8kHz 4bit 32kbps");
  EXPECT_EQ(to_utf8(info_text(8000, 0, 999)), "8kHz 0bit 0kbps");
}

}  // namespace
