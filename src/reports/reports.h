// Native stand-ins for the Windows diagnostic tools that the run calls by
// their fixed paths.
#pragma once

#include <ostream>
#include <string>

namespace facts {
class Snapshot;  // facts/snapshot.h
}

namespace reports {

// Writes the report that stands behind the command line, if any, from the
// facts of the run's snapshot, and says whether there was one.
bool run(facts::Snapshot& snapshot, const std::string& commandline, std::ostream& out);

}  // namespace reports
