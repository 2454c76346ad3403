// The name of the time zone that the C library applies: the one TZ names,
// else the one /etc/localtime holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/environment.h"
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

// The files that the C library reads for the zone of TZ and TZDIR (either
// null where unset): TZ's file, or /etc/localtime (with the file it links
// to), and the database's rules of summer time for a TZ that gives none.
std::vector<std::string> zonefiles(const char* tz, const char* tzdir);

// The rules of the zone for the live side: the files above, each within the
// bound of a file read whole, and UTC where one is not fit to be read, as
// the C library shows the times where it cannot read its zone.
ZoneRules zonerules();

// The zone's name, such as Europe/Berlin, for the machine's TZ and TZDIR
// and its files; "" when no name can be told for sure, or when the zone's
// file has no type of the offset and abbreviation that the C library
// applies. Nothing when the zone itself is unknown: its file is there but
// cannot be read as a zone's, or TZ names no zone, and the C library then
// applies UTC.
std::optional<Text> timezonename(const Machine& machine);

}  // namespace facts
