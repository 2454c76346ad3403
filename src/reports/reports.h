// Native stand-ins for the Windows diagnostic tools that the run calls by
// their fixed paths.
#pragma once

#include <ostream>
#include <string>

namespace reports {

// Writes the report that stands behind the command line, if any, and says
// whether there was one.
bool run(const std::string& commandline, std::ostream& out);

}  // namespace reports
