// How the user's locale writes a date and a time, as the Windows tools
// write them in it: en-US's 1/3/2027, 3:17:35 AM; elsewhere the locale's
// order of day, month and year, each of two digits but the year of four,
// and the hours of 24.
#pragma once

#include <string_view>

namespace facts {

enum class DateOrder { mdy, dmy, ymd };

struct DateForm {
  DateOrder order = DateOrder::mdy;
  char separator = '/';
  bool padded = false;      // Day and month of two digits.
  bool twelvehours = true;  // 3:17:35 AM, else 03:17:35.
};

// The form of the locale's name, such as "de_DE.UTF-8": its territory's
// order. The C and POSIX locales, one of no territory and en_US write
// en-US's.
DateForm dateformof(std::string_view locale);

}  // namespace facts
