// The name of the time zone that the C library applies: the one TZ names,
// else the one /etc/localtime holds.
#pragma once

#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// The zone's name, such as Europe/Berlin, for the machine's TZ and TZDIR
// and its files; "" when no name can be told for sure, or when the zone's
// file cannot be read.
Text timezonename(const Machine& machine);

}  // namespace facts
