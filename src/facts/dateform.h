// How the user's locale writes a date and a count, as Windows writes them
// in it: the order of day, month and year and the mark between them, by
// the locale's territory; and the mark that groups a count's digits, "."
// in nl-NL and el-GR, as Windows' captures show them, and "," elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace facts {

enum class DateOrder { mdy, dmy, ymd };

struct DateForm {
  DateOrder order = DateOrder::mdy;
  char separator = '/';
  // The locale's language and territory, such as "el" and "GR"; and
  // whether its codeset is UTF-8, which its words are then written in.
  std::string language, territory;
  bool utf8 = false;
};

// The form of the locale's name, such as "de_DE.UTF-8". The C and POSIX
// locales and one of no territory write en-US's.
DateForm dateformof(std::string_view locale);

struct NumberForm {
  char groupmark = ',';  // Between each three digits.
};

NumberForm numberformof(std::string_view locale);

}  // namespace facts
