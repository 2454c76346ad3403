// TZ as the C library reads it, against the fixture's zone database.
#include "facts/timezone.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "facts/live/livemachine.h"
#include "property.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A variable of the environment ends at its first NUL.
  const std::string tz(reinterpret_cast<const char*>(data), size);
  facts::Environment environment;
  environment.tz = tz.c_str();
  const facts::Text name =
      facts::timezonename(facts::LiveMachine(FIXTURES "/zones/copy", environment))
          .value_or(facts::Text());
  // A name is UTC's, or part of what TZ says: never one made up, and never
  // a way out of the zone database.
  require(name.empty() || name.bytes() == "UTC" || within(tz.c_str(), name.bytes()));
  require(name.empty() || tz.c_str()[0] == '/' || !within(name.bytes(), ".."));
  return 0;
}
