// The fixture trees and recorded dumps beside the tests, and small helpers
// for checking what the reports print.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "facts/environment.h"
#include "facts/files.h"
#include "facts/inettext.h"
#include "facts/links.h"
#include "facts/machine.h"
#include "facts/netlink.h"
#include "facts/proctcp.h"
#include "facts/text.h"
#include "fixture_files.h"
#include "reports/netstat.h"

namespace facts {
// So that a failed check shows the bytes.
inline void PrintTo(const Text& text, std::ostream* out) { *out << '"' << text.bytes() << '"'; }
}  // namespace facts

inline const std::string typical = fixtures + "/typical";
inline const std::string malformed = fixtures + "/malformed";
inline const std::string missing = fixtures + "/no-such-root";

// The environment of a run in UTC, with no TZDIR or LOCALDOMAIN and with TZ
// as given.
inline facts::Environment utcenvironment(const char* tz = nullptr) {
  facts::Environment environment;
  environment.tz = tz;
  environment.utcoffset = 0;
  environment.zoneabbreviation = facts::Text("UTC");
  environment.localtime = [](std::time_t moment) -> std::optional<std::tm> {
    std::tm utc{};
    if (gmtime_r(&moment, &utc) == nullptr) return std::nullopt;
    return utc;
  };
  return environment;
}

// A source of connections for netstat that hands over every row it has,
// whatever its family, when asked for IPv4 and none for IPv6, and cannot
// hand both at once, so that the rows keep the order the test gives them.
inline std::function<bool(int, const facts::ConnectionSink&)> inorder(
    std::function<void(const facts::ConnectionSink&)> rows) {
  return [rows = std::move(rows)](int family, const facts::ConnectionSink& sink) {
    if (family == AF_INET) rows(sink);
    return family != AF_UNSPEC;
  };
}

// The report of the connections that the source hands over, gathered as a
// run gathers them.
inline void printsource(const std::function<bool(int, const facts::ConnectionSink&)>& source,
                        std::ostream& out) {
  reports::printnetstat(facts::gatherconnections([&](int family, facts::Connections* table) {
                          return source(family, [table](const facts::Connection& connection) {
                            facts::addrow(table, connection);
                          });
                        }),
                        out);
}

// The /proc tables of the machine, as a source of connections.
inline auto proctables(const facts::Machine& machine) {
  return [&machine](int family, const facts::ConnectionSink& sink) {
    return facts::procconnections(machine, family, sink);
  };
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

// The rows of a connection table as netstat prints it.
inline std::vector<std::string> tablerows(const std::string& table) {
  std::vector<std::string> rows;
  std::istringstream lines(table);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  TCP", 0) == 0) rows.push_back(line);
  }
  return rows;
}

// A recorded netlink dump from fixtures/netlink.
inline std::string recorded(const std::string& name) {
  const std::string bytes = netlinkfixture(name);
  EXPECT_FALSE(bytes.empty()) << name;
  return bytes;
}

// An address of the link at the index, from its text, IPv4 or IPv6.
inline facts::Address address(int index, const std::string& text, int prefix, unsigned flags = 0) {
  facts::Address address;
  address.index = index;
  address.family = text.find(':') == std::string::npos ? AF_INET : AF_INET6;
  address.prefix = prefix;
  address.flags = flags;
  EXPECT_EQ(inet_pton(address.family, text.c_str(), address.bytes), 1) << text;
  return address;
}

inline std::string text(const facts::Address& address) {
  return facts::inettext(address.family, address.bytes);
}

// A gateway on the link at the index, through the router of the text.
inline facts::Gateway gateway(int index, const std::string& router) {
  const facts::Address parsed = address(index, router, 0);
  return facts::gatewayof(index, parsed.family, parsed.bytes);
}

inline std::string text(const facts::Gateway& gateway) {
  return facts::inettext(gateway.family, gateway.bytes);
}

inline std::vector<std::string> bytes(const std::vector<facts::Text>& texts) {
  std::vector<std::string> all;
  for (const facts::Text& text : texts) all.push_back(text.bytes());
  return all;
}
