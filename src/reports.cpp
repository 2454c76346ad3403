/*
 * Answers false to every command line and writes nothing.
 */
#include "reports.h"

namespace reports {

bool run(const std::string&, std::ostream&) { return false; }

}  // namespace reports
