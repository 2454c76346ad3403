/*
 * Works out the link that each name server is reached through. serverreaches turns the servers'
 * texts into destinations, offerroute then improves each destination in place as routes come by,
 * and placeservers finds the results again by address. The routes must therefore all have been
 * offered before placeservers runs. Both ends parse with parseserver, so a text that one leaves
 * out the other leaves out as well.
 */
#include "facts/reach.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace facts {

namespace {

size_t sizeof_(int family) { return family == AF_INET ? 4 : 16; }

// Whether the first prefix bits of the two addresses are the same.
bool covers(const unsigned char* network, int prefix, const unsigned char* address) {
  const int whole = prefix / 8, bits = prefix % 8;
  if (std::memcmp(network, address, static_cast<size_t>(whole)) != 0) return false;
  // Returning here also keeps a /128 from reading a seventeenth byte below.
  if (bits == 0) return true;
  const unsigned mask = 0xffu << (8 - bits) & 0xffu;
  return ((network[whole] ^ address[whole]) & mask) == 0;
}

// A server's address and what follows its "%", from the resolver's text.
bool parseserver(const Text& server, Reach* reach, std::string* scope) {
  const std::string& text = server.bytes();
  const size_t percent = text.find('%');
  const std::string address = text.substr(0, percent);
  if (percent != std::string::npos) *scope = text.substr(percent + 1);
  // inet_pton takes no "%scope", so only the part before it is tried, first as IPv4 and then as
  // IPv6.
  for (const int family : {AF_INET, AF_INET6}) {
    if (inet_pton(family, address.c_str(), reach->bytes) == 1) {
      reach->family = family;
      return true;
    }
  }
  return false;
}

bool isloopback(const Reach& reach) {
  static const unsigned char one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return reach.family == AF_INET ? reach.bytes[0] == 127 : std::memcmp(reach.bytes, one, 16) == 0;
}

bool isown(const Reach& reach, const std::vector<Address>& addresses) {
  for (const Address& address : addresses) {
    if (address.family == reach.family &&
        std::memcmp(address.bytes, reach.bytes, sizeof_(reach.family)) == 0) {
      return true;
    }
  }
  return false;
}

// The link that a link-local server's scope names, by name or by index.
int scopedlink(const std::string& scope, const std::vector<Link>& links) {
  for (const Link& link : links) {
    // The scope "2" matches a link of that name or the link with index 2, whichever comes first in
    // the list.
    if (link.name.bytes() == scope || std::to_string(link.index) == scope) return link.index;
  }
  return 0;
}

int loopbacklink(const std::vector<Link>& links) {
  for (const Link& link : links) {
    if (kindof(link) == LinkKind::loopback) return link.index;
  }
  return 0;
}

}  // namespace

void offerroute(std::vector<Reach>* reaches, int family, const unsigned char* destination,
                int prefix, unsigned metric, int index) {
  // A longer prefix than the address has bits would send covers past the end of both addresses.
  if (prefix < 0 || static_cast<size_t>(prefix) > 8 * sizeof_(family)) return;
  for (Reach& reach : *reaches) {
    if (reach.family != family || !covers(destination, prefix, reach.bytes)) continue;
    // A longer prefix wins whatever its metric, and at equal length only a strictly lower metric
    // does, so the first of two equals stays. Offered a /0 of metric 100, a /0 of metric 50 and a
    // /24 of metric 600, a destination that all cover takes each in turn. The starting prefix of
    // -1 lets even a /0 in.
    if (prefix < reach.prefix || (prefix == reach.prefix && metric >= reach.metric)) continue;
    reach.index = index;
    reach.prefix = prefix;
    reach.metric = metric;
  }
}

std::vector<Reach> serverreaches(const std::vector<Text>& servers) {
  std::vector<Reach> reaches;
  for (const Text& server : servers) {
    Reach reach;
    std::string scope;
    if (parseserver(server, &reach, &scope)) reaches.push_back(reach);
  }
  return reaches;
}

Known<NameServer> placeservers(const std::vector<Text>& servers, const Known<Reach>& reaches,
                               const std::vector<Link>& links,
                               const std::vector<Address>& addresses) {
  std::vector<NameServer> placed;
  for (const Text& server : servers) {
    Reach reach;
    std::string scope;
    if (!parseserver(server, &reach, &scope)) continue;
    int index = 0;
    // These two cases come before the routes are looked at, so a list of such servers alone is
    // placed even where the routes could not be read.
    if (isloopback(reach) || isown(reach, addresses)) {
      index = loopbacklink(links);
    } else if (islinklocal(reach.family, reach.bytes) && !scope.empty()) {
      index = scopedlink(scope, links);
    } else if (!reaches) {
      // One server that needs the missing routes makes the whole answer unknown, and those already
      // placed are dropped with it.
      return std::nullopt;
    } else {
      // A server listed twice finds the first entry of its address, which was offered the same
      // routes as the second. Without a match the index stays 0.
      for (const Reach& routed : *reaches) {
        if (routed.family == reach.family &&
            std::memcmp(routed.bytes, reach.bytes, sizeof_(reach.family)) == 0) {
          index = routed.index;
          break;
        }
      }
    }
    // A route out of a link that is not among the links reaches none.
    const bool known = std::any_of(links.begin(), links.end(),
                                   [index](const Link& link) { return link.index == index; });
    placed.push_back({server, known ? index : 0});
  }
  return placed;
}

}  // namespace facts
