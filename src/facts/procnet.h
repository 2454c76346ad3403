// The network's older tables under /proc/self/net, as ifconfig reads them
// before netlink: they tell the same links and IPv6 addresses where netlink
// is refused (the routes' tables in facts/procroutes.h). Each decoder takes
// the table's text and adds what it finds.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "facts/known.h"
#include "facts/links.h"
#include "facts/machine.h"
#include "facts/text.h"

namespace facts {

// A link's name as the kernel allows it: 1 to 15 bytes, with no slash,
// colon or white space.
bool islinkname(std::string_view name);

// 32 hex digits: an IPv6 address as the kernel writes it, byte by byte.
bool ipv6bytes(std::string_view text, unsigned char (&bytes)[16]);

// The link names of /proc/net/dev, past its two heading lines.
void decodedevnames(std::string_view table, std::vector<Text>* names);

// /proc/net/if_inet6: each IPv6 address with its link's index and prefix.
void decodeifinet6(std::string_view table, std::vector<Address>* addresses);

// The tables of the namespace the program runs in (/proc/self/net, which a
// /proc mounted with subset=pid still shows, where /proc/net is hidden);
// nothing when a table cannot be read. A kernel without IPv6 has no IPv6
// tables, and no IPv6 to tell of; IPv4's are always there.
// One table, by name, handed over a piece at a time; false when it cannot
// be read to its end.
bool readnettable(const Machine& machine, const std::string& name, const ByteSink& pieces);
Known<Text> readlinknames(const Machine& machine);
Known<Address> readifinet6(const Machine& machine);
}  // namespace facts
