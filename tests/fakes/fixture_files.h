// The fixture files beside the tests, read whole; for the tests and the fuzz
// targets alike.
#pragma once

#include <string>
#include <string_view>

#include "facts/live/livemachine.h"

inline const std::string fixtures = FIXTURES;

// A recorded netlink dump from fixtures/netlink; "" where it cannot be read.
inline std::string netlinkfixture(const std::string& name) {
  std::string bytes;
  facts::LiveMachine(fixtures + "/netlink")
      .readpieces("/" + name, facts::unbounded,
                  [&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}
