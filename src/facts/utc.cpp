/*
 * The moment is split into days and seconds of the day, then the day count into year, month and
 * day by integer arithmetic alone, before 1970 too.
 */
#include "facts/utc.h"

#include <climits>

namespace facts {

std::optional<std::tm> utcfields(std::time_t moment) {
  const long long day = 86400;
  long long days = moment / day, second = moment % day;
  // Division truncates towards zero: moment -1 gives day 0 and second -1, put right to day -1 at
  // 23:59:59.
  if (second < 0) {
    second += day;
    --days;
  }
  std::tm fields{};
  fields.tm_hour = static_cast<int>(second / 3600);
  fields.tm_min = static_cast<int>(second / 60 % 60);
  fields.tm_sec = static_cast<int>(second % 60);
  // 1 January 1970 was a Thursday.
  fields.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);
  // The calendar in eras of 400 years from 1 March of the year 0, each
  // year from March, so that the leap day ends it.
  const long long fromera = days + 719468;
  const long long era = (fromera >= 0 ? fromera : fromera - 146096) / 146097;
  const long long ofera = fromera - era * 146097;
  // The leap days are taken out before dividing: 29 February 2000 is day 146096 of its era, and
  // (146096 - 100 + 4 - 1) / 365 = 399.
  const long long yearofera = (ofera - ofera / 1460 + ofera / 36524 - ofera / 146096) / 365;
  const long long dayofyear = ofera - (365 * yearofera + yearofera / 4 - yearofera / 100);
  const long long monthfrommarch = (5 * dayofyear + 2) / 153;
  const long long month = monthfrommarch < 10 ? monthfrommarch + 3 : monthfrommarch - 9;
  const long long year = yearofera + era * 400 + (month <= 2 ? 1 : 0);
  if (year - 1900 > INT_MAX || year - 1900 < INT_MIN) return std::nullopt;
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  fields.tm_year = static_cast<int>(year - 1900);
  fields.tm_mon = static_cast<int>(month - 1);
  fields.tm_mday = static_cast<int>(dayofyear - (153 * monthfrommarch + 2) / 5 + 1);
  // January and February end the shifted year, where 1 January is day 306.
  fields.tm_yday = static_cast<int>(month <= 2 ? dayofyear - 306 : dayofyear + 59 + (leap ? 1 : 0));
  return fields;
}

}  // namespace facts
