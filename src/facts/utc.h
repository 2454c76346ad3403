// A moment in UTC, counted without the C library: its gmtime() loads the
// time zone first, and reads the zone's files, which may not be fit to be
// read.
#pragma once

#include <ctime>
#include <optional>

namespace facts {

// The moment's fields in UTC, as gmtime_r gives them; nothing for a year
// beyond the fields' range.
std::optional<std::tm> utcfields(std::time_t moment);

}  // namespace facts
