// What the process's environment and clock tell the readers. The run reads
// them once, where it starts, and passes them down, so that no reader looks
// for itself and a test hands in its own.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "facts/text.h"

namespace facts {

// A moment in the local time of the run's zone; nothing for a moment beyond
// the calendar's years.
using LocalTime = std::optional<std::tm> (*)(std::time_t moment);

// The rules of the zone that the facts hand the live side, for it to hold
// the C library's reads to before its first lookup of the local time: the
// files the C library reads for the zone of TZ and TZDIR (either null), the
// bound of each, and the local time where one of them is no regular file
// within its bound.
struct ZoneRules {
  std::vector<std::string> (*files)(const char* tz, const char* tzdir);
  size_t (*bound)(const std::string& path);
  LocalTime unread;
};

struct Environment {
  const char* tz = nullptr;           // TZ, or null where it is unset.
  const char* tzdir = nullptr;        // TZDIR, the zone database's folder.
  const char* localdomain = nullptr;  // LOCALDOMAIN, the resolver's override.
  // The zone when the run started: its offset east of UTC in seconds,
  // nothing when unknown, and the C library's abbreviation for it.
  std::optional<long> utcoffset;
  Text zoneabbreviation;
  LocalTime localtime = nullptr;  // Without it no moment is shown.
  // The locales of dates and times, and of numbers: LC_ALL, the category's
  // own (LC_TIME, LC_NUMERIC) or LANG, the first set and not empty; null
  // where none is, the C locale.
  const char* timelocale = nullptr;
  const char* numericlocale = nullptr;
};

}  // namespace facts
