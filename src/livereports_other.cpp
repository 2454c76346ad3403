/*
 * A known tool's command line gets a notice in place of a report; others return false.
 */
#include "commands.h"
#include "livereports.h"

// Nothing here reads the machine: every report is unavailable.
struct LiveReports::State {};

LiveReports::LiveReports() = default;

LiveReports::~LiveReports() = default;

bool LiveReports::run(const std::string& commandline, std::ostream& out) {
  for (const char* tool : commands::tools) {
    if (commandline == tool) {
      // Without a backslash, npos + 1 wraps to 0 and the whole line is kept.
      const std::string name = commandline.substr(commandline.rfind('\\') + 1);
      out << '\n' << name << " is not available on this system." << std::endl;
      return true;
    }
  }
  return false;
}
