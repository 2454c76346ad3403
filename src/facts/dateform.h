// How the user's locale writes a date, a time and a count, as the Windows
// tools write them in it. Dates: en-US's 1/3/2027, 3:17:35 AM; nl-NL's
// 3-1-2027, 03:17:35 and el-GR's 3/1/2027, 3:17:35 πμ, as Windows' own
// captures show them; elsewhere the locale's order of day, month and year,
// each of two digits but the year of four, and the hours of 24. Counts:
// grouped by "." in nl-NL and el-GR, as Windows' captures show them, and
// by "," elsewhere.
#pragma once

#include <string_view>

namespace facts {

enum class DateOrder { mdy, dmy, ymd };

// The words for before and after noon: AM and PM, or Greek's.
enum class Meridiem { english, greek };

struct DateForm {
  DateOrder order = DateOrder::mdy;
  char separator = '/';
  bool padded = false;      // Day and month of two digits.
  bool twelvehours = true;  // 3:17:35 AM, else 03:17:35.
  Meridiem meridiem = Meridiem::english;
  // The locale's codeset is UTF-8, which the words are written in; else
  // its own, ISO-8859-7 for Greek.
  bool utf8 = false;
};

// The form of the locale's name, such as "de_DE.UTF-8": its territory's
// order. The C and POSIX locales, one of no territory and en_US write
// en-US's.
DateForm dateformof(std::string_view locale);

struct NumberForm {
  char groupmark = ',';  // Between each three digits.
};

NumberForm numberformof(std::string_view locale);

}  // namespace facts
