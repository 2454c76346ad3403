// Sources for a whole run of the reports: the network that tests/netns.sh
// lays out, from the dumps recorded in fixtures/netlink, with sysfs and the
// name servers of fixtures/namespace. Each source stands alone, so that a
// test can refuse or break any of them.
#pragma once

#include <sys/socket.h>
#include <sys/utsname.h>

#include <cstring>
#include <string>

#include "facts/netlink.h"
#include "facts/rtnetlink.h"
#include "facts/sockdiag.h"
#include "reports/session.h"
#include "testdata.h"

inline const std::string namespaceroot = fixtures + "/namespace";

inline const char* recordedname(facts::Dump what) {
  static const char* const names[] = {"links", "addresses", "routes"};
  return names[static_cast<int>(what)];
}

// The recorded dumps, answered whole.
inline facts::Dumped replayed(facts::Dump what, const facts::Chunk& chunk) {
  chunk(recorded(recordedname(what)));
  return facts::Dumped::whole;
}

// The recorded dumps, failing after their first message.
inline facts::Dumped failsafterthefirstpiece(facts::Dump what, const facts::Chunk& chunk) {
  const std::string dump = recorded(recordedname(what));
  nlmsghdr first;
  std::memcpy(&first, dump.data(), sizeof first);
  chunk(std::string_view(dump).substr(0, NLMSG_ALIGN(first.nlmsg_len)));
  return facts::Dumped::failed;
}

// The recorded connections of one family, or of both (AF_UNSPEC).
inline bool recordedconnections(int family, const facts::ConnectionSink& sink) {
  facts::decodesockdiag(recorded("tcp"), [&](const facts::Connection& connection) {
    if (family == AF_UNSPEC || connection.family == family) sink(connection);
  });
  return true;
}

// The recorded links, v0 taken for a physical card, as the fixture tree's
// sysfs gives it a device: the recorded namespace's links are all virtual.
inline facts::Known<facts::Link> recordedlinks(const facts::RtSource& dump) {
  facts::Known<facts::Link> links = facts::readlinks(dump);
  if (!links) return links;
  for (facts::Link& link : *links) {
    if (link.name.bytes() == "v0") link.isvirtual = false;
  }
  return links;
}

// Each fact from the recorded dumps, first and second source alike.
inline reports::Sources recordedsources() {
  reports::Sources sources;
  sources.links.first = [] { return recordedlinks(replayed); };
  sources.addresses.first = [] { return facts::readaddresses(replayed); };
  sources.gateways.first = [] { return facts::readgateways(replayed); };
  sources.links.second = sources.links.first;
  sources.addresses.second = sources.addresses.first;
  sources.gateways.second = sources.gateways.first;
  sources.connections = recordedconnections;
  sources.connectionsfallback = recordedconnections;
  sources.kernelnames = [] {
    utsname names{};
    std::strcpy(names.machine, "x86_64");
    return std::optional<utsname>(names);
  };
  sources.processorsignature = [] { return std::string(); };
  return sources;
}
