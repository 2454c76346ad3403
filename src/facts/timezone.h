// The name of the time zone that the C library applies: the one TZ names,
// else the one /etc/localtime holds.
#pragma once

#include <string>

#include "facts/text.h"

namespace facts {

// The zone's name, such as Europe/Berlin, for the given TZ and TZDIR (null
// when unset) and the system under root; "" when no name can be told for
// sure, or when the zone's file cannot be read.
Text timezonename(const std::string& root, const char* tz, const char* tzdir);

}  // namespace facts
