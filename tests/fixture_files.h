// The fixture files beside the tests, read whole; for the tests and the fuzz
// targets alike.
#pragma once

#include <string>
#include <string_view>

#include "facts/files.h"

inline const std::string fixtures = FIXTURES;

// A recorded netlink dump from fixtures/netlink; "" where it cannot be read.
inline std::string netlinkfixture(const std::string& name) {
  std::string bytes;
  facts::readpieces(fixtures + "/netlink/" + name,
                    [&](std::string_view piece) { bytes.append(piece); });
  return bytes;
}
