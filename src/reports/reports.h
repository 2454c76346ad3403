// Native stand-ins for the Windows diagnostic tools that the run calls by
// their fixed paths.
#pragma once

#include <ostream>
#include <string>

#include "facts/environment.h"

namespace reports {

class Session;  // reports/session.h

// The environment and the clock as the run finds them: the one place where
// the reports' inputs are read from the process.
facts::Environment readenvironment();

// Writes the report that stands behind the command line, if any, and says
// whether there was one.
bool run(Session& session, const std::string& commandline, std::ostream& out);

}  // namespace reports
