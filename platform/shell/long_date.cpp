#include "platform/shell/long_date.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

namespace platform {
namespace {

std::mutex g_locale_lock;
std::optional<std::string> g_test_locale;

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// "de_DE.UTF-8@euro" names the locale de_DE for ICU.
std::string user_date_locale() {
  std::string name = variable("LC_ALL");
  if (name.empty()) name = variable("LC_TIME");
  if (name.empty()) name = variable("LANG");
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return "en_US";
  return name;
}

std::string date_locale() {
  std::lock_guard<std::mutex> lock(g_locale_lock);
  return g_test_locale ? *g_test_locale : user_date_locale();
}

// Days from 1970-01-01 to the date of the proleptic Gregorian calendar.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::u16string long_date(int year, int month, int day) {
  const icu::Locale locale(date_locale().c_str());
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
  if (!format) return std::u16string();
  // The date is given as the user's calendar has it: noon of that day in
  // UTC, written for UTC, is that day whatever the time zone.
  format->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
  const double noon = (static_cast<double>(days_from_civil(year, month, day)) * 86400.0 + 43200.0) * 1000.0;
  icu::UnicodeString text;
  format->format(noon, text);
  return std::u16string(text.getBuffer(), text.getBuffer() + text.length());
}

void set_date_locale_for_test(const char* locale) {
  std::lock_guard<std::mutex> lock(g_locale_lock);
  if (locale)
    g_test_locale = locale;
  else
    g_test_locale.reset();
}

}  // namespace platform
