// The DHCP leases that the machine's DHCP clients keep in files, where they
// keep the server that leased an address: systemd-networkd's, NetworkManager's
// internal client's, and dhclient's.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "facts/links.h"

namespace facts {

class Machine;  // facts/machine.h

using IPv4 = std::array<unsigned char, 4>;  // In network order.

// What a lease tells: the address it leased and the server that leased it,
// each nothing where it does not tell one.
struct Lease {
  std::optional<IPv4> address, server;
};

// systemd-networkd's lease, as NetworkManager's internal client writes it
// too: KEY=value lines, ADDRESS= and SERVER_ADDRESS=.
Lease decodekeyedlease(std::string_view text);

// dhclient's leases file: the last whole "lease { ... }" of the interface,
// with its fixed-address and its option dhcp-server-identifier.
Lease decodedhclientleases(std::string_view text, std::string_view interface);

// The server that leased one of the addresses to the link, as the lease
// files that name the link tell it: nothing where none tells one, or where
// they disagree.
std::optional<IPv4> readdhcpserver(const Machine& machine, const Link& link,
                                   const std::vector<Address>& leased);

}  // namespace facts
