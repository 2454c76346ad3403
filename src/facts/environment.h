// What the process's environment and clock tell the readers. The Linux
// reports' entry reads them once and passes them down, so that no reader
// looks for itself and a test hands in its own.
#pragma once

#include <ctime>

namespace facts {

struct Environment {
  const char* tz = nullptr;           // TZ, or null where it is unset.
  const char* tzdir = nullptr;        // TZDIR, the zone database's folder.
  const char* localdomain = nullptr;  // LOCALDOMAIN, the resolver's override.
  std::time_t now = 0;                // The moment of the report.
};

}  // namespace facts
