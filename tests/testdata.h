// The fixture trees and recorded dumps beside the tests, and small helpers
// for checking what the reports print.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "facts/environment.h"
#include "facts/files.h"
#include "facts/text.h"

namespace facts {
// So that a failed check shows the bytes.
inline void PrintTo(const Text& text, std::ostream* out) { *out << '"' << text.bytes() << '"'; }
}  // namespace facts

inline const std::string fixtures = FIXTURES;
inline const std::string typical = fixtures + "/typical";
inline const std::string malformed = fixtures + "/malformed";
inline const std::string missing = fixtures + "/no-such-root";

// No TZ, TZDIR or LOCALDOMAIN, at a fixed moment, with the zone given.
inline facts::Environment unset(const char* tz = nullptr) {
  facts::Environment environment;
  environment.tz = tz;
  environment.now = 1765800000;  // 2025-12-15, 12:00:00 UTC.
  return environment;
}

// What a print function writes of the data.
template <typename T, typename Print>
std::string printed(const T& data, Print print) {
  std::ostringstream out;
  print(data, out);
  return out.str();
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A recorded netlink dump from fixtures/netlink.
inline std::string recorded(const std::string& name) {
  const auto bytes = facts::readtext(fixtures, "/netlink/" + name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return bytes.value_or("");
}

inline std::vector<std::string> bytes(const std::vector<facts::Text>& texts) {
  std::vector<std::string> all;
  for (const facts::Text& text : texts) all.push_back(text.bytes());
  return all;
}
