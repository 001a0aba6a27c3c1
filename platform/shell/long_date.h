#pragma once

#include <string>

namespace platform {

// A calendar date written out in full in the user's language, as the
// locale's long date format has it ("Monday, December 14, 2026" in English).
// The locale is the one the user chose for dates: LC_ALL, else LC_TIME, else
// LANG; plain "C" or none means English (United States).
std::u16string long_date(int year, int month, int day);

// Tests fix the locale ("en_US"); nullptr gives the user's back.
void set_date_locale_for_test(const char* locale);

}  // namespace platform
