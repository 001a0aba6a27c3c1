#include "recorder/screens/panel_texts.h"

#include <cstdint>

#include "base/active_log.h"

namespace {

std::u16string two_digits(int64_t value) {
  return std::u16string(1, static_cast<char16_t>(u'0' + value / 10)) + static_cast<char16_t>(u'0' + value % 10);
}

}  // namespace

std::u16string clock_text(double seconds, bool remaining) {
  // Not a number and times below a second both read as nothing; the upper
  // bound keeps the conversion defined for any figure a broken file gives.
  int64_t whole = 0;
  if (seconds >= 1) whole = seconds < 9.2e18 ? static_cast<int64_t>(seconds) : INT64_MAX;
  std::u16string text = remaining && whole != 0 ? u"-" : u"";
  const int64_t hours = whole / 3600;
  text += liba::decimal(hours);
  if (hours > 9) return text + u" h";
  return text + u":" + two_digits(whole % 3600 / 60) + u":" + two_digits(whole % 60);
}

std::u16string info_text(int32_t sample_rate, int32_t bits_per_sample, int32_t bit_rate) {
  return liba::decimal(sample_rate / 1000) + u"kHz " + liba::decimal(bits_per_sample) + u"bit " +
         liba::decimal(bit_rate / 1000) + u"kbps";
}
