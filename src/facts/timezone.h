// The name of the time zone that the C library applies: the one TZ names,
// else the one /etc/localtime holds.
#pragma once

#include <string_view>
#include <vector>

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// A local time type of a zone file (TZif): its offset east of UTC in
// seconds, and its abbreviation.
struct ZoneType {
  long offset = 0;
  Text abbreviation;
};

// Every local time type of a zone file's blocks; none where it is no zone
// file.
std::vector<ZoneType> decodezonetypes(std::string_view file);

// The zone's name, such as Europe/Berlin, for the machine's TZ and TZDIR
// and its files; "" when no name can be told for sure, or when the zone's
// file cannot be read or has no type of the offset and abbreviation that
// the C library applies.
Text timezonename(const Machine& machine);

}  // namespace facts
