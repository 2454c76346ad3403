#include "facts/procroutes.h"

#include <arpa/inet.h>
#include <net/route.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "facts/files.h"
#include "facts/procnet.h"
#include "facts/rtnetlink.h"
#include "facts/textparts.h"

namespace facts {

namespace {

// A route of the older tables: its link by name, and where it sends to.
struct ProcRoute {
  std::string_view link;
  int family = 0;
  unsigned char destination[16] = {};
  uint32_t prefix = 0, sourceprefix = 0, metric = 0, flags = 0;
  unsigned char router[16] = {};
};

// A route cloned for one destination, not one of the table's.
const uint32_t cloned = 0x01000000;

// A line of /proc/net/route: Iface Destination Gateway Flags RefCnt Use
// Metric Mask MTU Window IRTT, each address a 32-bit word in the kernel's
// byte order, in hex.
bool routeline(std::string_view line, ProcRoute* route) {
  const std::vector<std::string_view> fields = words(line);
  uint32_t destination = 0, router = 0, mask = 0;
  if (fields.size() < 8 || !islinkname(fields[0]) || !hex32(fields[1], &destination) ||
      !hex32(fields[2], &router) || !hex32(fields[3], &route->flags) || !hex32(fields[7], &mask)) {
    return false;
  }
  // The metric alone is written in decimal.
  const auto metric = number(fields[6]);
  if (!metric || *metric > UINT32_MAX) return false;
  route->metric = static_cast<uint32_t>(*metric);
  route->link = fields[0];
  route->family = AF_INET;
  std::memcpy(route->destination, &destination, 4);
  std::memcpy(route->router, &router, 4);
  // A mask of contiguous bits from the top, as the kernel keeps them.
  const uint32_t bits = ntohl(mask);
  route->prefix = static_cast<uint32_t>(__builtin_popcount(bits));
  return route->prefix == 32 || bits == ~(0xffffffffu >> route->prefix);
}

// A line of /proc/net/ipv6_route: destination length source length router
// metric refcount use flags name.
bool ipv6routeline(std::string_view line, ProcRoute* route) {
  const std::vector<std::string_view> fields = words(line);
  if (fields.size() != 10 || !ipv6bytes(fields[0], route->destination) ||
      !hex32(fields[1], &route->prefix) || !hex32(fields[3], &route->sourceprefix) ||
      !ipv6bytes(fields[4], route->router) || !hex32(fields[5], &route->metric) ||
      !hex32(fields[8], &route->flags) || !islinkname(fields[9]) || route->prefix > 128) {
    return false;
  }
  route->link = fields[9];
  route->family = AF_INET6;
  return true;
}

void offerprocroute(const ProcRoute& route, const std::vector<Link>& links,
                    std::vector<Reach>* reaches) {
  if ((route.flags & RTF_UP) == 0 || (route.flags & cloned) != 0 || route.sourceprefix != 0) {
    return;
  }
  // A route on a link that is not among the links reaches none of them.
  int index = 0;
  if ((route.flags & RTF_REJECT) == 0) {
    for (const Link& link : links) {
      if (link.name.bytes() == route.link) index = link.index;
    }
  }
  offerroute(reaches, route.family, route.destination, static_cast<int>(route.prefix), route.metric,
             index);
}

}  // namespace

void decoderoutereaches(std::string_view table, const std::vector<Link>& links,
                        std::vector<Reach>* reaches) {
  for (const std::string_view line : splitlines(table)) {
    ProcRoute route;
    if (routeline(line, &route)) offerprocroute(route, links, reaches);
  }
}

void decodeipv6routereaches(std::string_view table, const std::vector<Link>& links,
                            std::vector<Reach>* reaches) {
  for (const std::string_view line : splitlines(table)) {
    ProcRoute route;
    if (ipv6routeline(line, &route)) offerprocroute(route, links, reaches);
  }
}

void decoderoute(std::string_view table, std::vector<NamedGateway>* gateways) {
  for (const std::string_view line : splitlines(table)) {
    ProcRoute route;
    if (!routeline(line, &route)) continue;
    static const unsigned char none[4] = {};
    if (route.prefix != 0 || std::memcmp(route.destination, none, 4) != 0 ||
        std::memcmp(route.router, none, 4) == 0 || (route.flags & RTF_UP) == 0 ||
        (route.flags & RTF_GATEWAY) == 0) {
      continue;
    }
    gateways->push_back({Text(std::string(route.link)), gatewayof(0, AF_INET, route.router)});
  }
}

void decodeipv6route(std::string_view table, std::vector<NamedGateway>* gateways) {
  for (const std::string_view line : splitlines(table)) {
    ProcRoute route;
    if (!ipv6routeline(line, &route)) continue;
    static const unsigned char none[16] = {};
    if (route.prefix != 0 || route.sourceprefix != 0 || std::memcmp(route.router, none, 16) == 0 ||
        (route.flags & RTF_UP) == 0 || (route.flags & RTF_GATEWAY) == 0 ||
        (route.flags & (RTF_REJECT | cloned)) != 0) {
      continue;
    }
    gateways->push_back({Text(std::string(route.link)), gatewayof(0, AF_INET6, route.router)});
  }
}

Known<Gateway> readprocgateways(const Machine& machine, const std::vector<Link>& links) {
  std::vector<Reach> none;
  return readprocroutes(machine, links, &none);
}

Known<Gateway> readprocroutes(const Machine& machine, const std::vector<Link>& links,
                              std::vector<Reach>* reaches) {
  std::vector<NamedGateway> named;
  // Each table's lines through both of its decoders, in one read.
  const auto read = [&](const std::string& name, auto gateways, auto routes) {
    return readnettable(machine, name, linesof([&](std::string_view lines) {
                          gateways(lines, &named);
                          routes(lines, links, reaches);
                        }));
  };
  if (!read("route", decoderoute, decoderoutereaches) ||
      !read("ipv6_route", decodeipv6route, decodeipv6routereaches)) {
    return std::nullopt;
  }
  std::vector<Gateway> gateways;
  for (const NamedGateway& gateway : named) {
    for (const Link& link : links) {
      if (link.name == gateway.link) {
        gateways.push_back(gateway.gateway);
        gateways.back().index = link.index;
        break;
      }
    }
  }
  uniquegateways(&gateways);
  return gateways;
}

}  // namespace facts
