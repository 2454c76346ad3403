// What the reports show of the network that tests/live/netns.sh lays out: the
// recorded dumps in fixtures/netlink, and a live namespace made the same way.
// A link's index, which the kernel numbers, stands as %{name}.
#pragma once

#include <string>
#include <vector>

#include "facts/rtnetlink.h"

// ipconfig's heading and the machine's block under it, of the typical tree's
// resolver.
inline const std::string typicalipconfigheading =
    "\n"
    "Linux IP Configuration\n"
    "\n"
    "   DNS Suffix Search List. . . . . . : example.lan\n";

// The network that tests/live/netns.sh lays out, as the reports show it, with the
// name servers of the typical tree: both on v0, which the main table's
// defaults go out of first.
inline const std::string namespaceipconfig =
    typicalipconfigheading +
    "\n"
    "Loopback adapter lo:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : ::1\n"
    "   IPv4 Address. . . . . . . . . . . : 127.0.0.1\n"
    "   Subnet Mask . . . . . . . . . . . : 255.0.0.0\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v0p:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:101%{v0p}\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v0:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : 2001:db8:1::2\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:1%{v0}\n"
    "   IPv4 Address. . . . . . . . . . . : 10.1.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
    "   IPv4 Address. . . . . . . . . . . : 10.2.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.0.0\n"
    "   Default Gateway . . . . . . . . . : 2001:db8:1::1\n"
    "                                       10.1.0.1\n"
    "   DNS Servers . . . . . . . . . . . : 192.168.1.1\n"
    "                                       2001:db8::53\n"
    "\n"
    "Ethernet adapter v1p:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:102%{v1p}\n"
    "   Default Gateway . . . . . . . . . : \n"
    "\n"
    "Ethernet adapter v1:\n"
    "\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "   IPv6 Address. . . . . . . . . . . : 2001:db8:3::2\n"
    "   Link-local IPv6 Address . . . . . : fe80::ff:fe00:2%{v1}\n"
    "   IPv4 Address. . . . . . . . . . . : 10.3.0.2\n"
    "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
    "   Default Gateway . . . . . . . . . : fe80::1%{v1}\n"
    "                                       10.3.0.1\n"
    "\n"
    "Ethernet adapter v2p:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "\n"
    "Ethernet adapter v2:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n"
    "\n"
    "Tunnel adapter tun0:\n"
    "\n"
    "   Media State . . . . . . . . . . . : Media disconnected\n"
    "   Connection-specific DNS Suffix  . : example.lan\n";

inline const char* const namespacegetmac =
    "\n"
    "Physical Address    Transport Name\n"
    "=================== ==========================================================\n"
    "02-00-00-00-01-01   v0p\n"
    "02-00-00-00-00-01   v0\n"
    "02-00-00-00-01-02   v1p\n"
    "02-00-00-00-00-02   v1\n"
    "02-00-00-00-01-03   Media disconnected\n"
    "02-00-00-00-00-03   Media disconnected\n";

// The text with each %{name} as %index of the link of that name.
inline std::string withindexes(std::string text, const std::vector<facts::Link>& links) {
  for (const facts::Link& link : links) {
    const std::string mark = "%{" + link.name.bytes() + "}";
    for (size_t at; (at = text.find(mark)) != std::string::npos;) {
      text.replace(at, mark.size(), "%" + std::to_string(link.index));
    }
  }
  return text;
}
