/*
 * Classifies links and addresses from the fields already gathered, without asking the system
 * anything.
 */
#include "facts/links.h"

#include <arpa/inet.h>
#include <linux/if_addr.h>
#include <net/if_arp.h>

#include <cstdint>
#include <cstring>

namespace facts {

namespace {

// ARPHRD_IP6GRE, which glibc's header leaves out.
const unsigned short arphrdip6gre = 823;

}  // namespace

LinkKind kindof(const Link& link) {
  if (link.type == ARPHRD_LOOPBACK || (link.flags & IFF_LOOPBACK) != 0) return LinkKind::loopback;
  switch (link.type) {
    case ARPHRD_NONE:  // tun and WireGuard
    case ARPHRD_TUNNEL:
    case ARPHRD_TUNNEL6:
    case ARPHRD_SIT:
    case ARPHRD_IPGRE:
    case arphrdip6gre:
      return LinkKind::tunnel;
    case ARPHRD_PPP:
      return LinkKind::ppp;
    case ARPHRD_IEEE80211:
    case ARPHRD_IEEE80211_PRISM:
    case ARPHRD_IEEE80211_RADIOTAP:
      return LinkKind::wirelesslan;
  }
  // The hardware type comes first: the wireless answer counts only for types not listed above, and
  // an empty one gives unknown, not ethernet.
  if (!link.wireless) return LinkKind::unknown;
  return *link.wireless ? LinkKind::wirelesslan : LinkKind::ethernet;
}

bool hasphysicaladdress(const Link& link) {
  return link.address.size() == 6 && link.address.find_first_not_of('\0') != std::string::npos;
}

bool islinklocal(int family, const unsigned char* bytes) {
  // The prefix is ten bits, so 0xc0 keeps the second byte's top two: fe80 to febf match, fec0 does
  // not.
  return family == AF_INET6 && bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80;
}

bool istemporary(const Address& address) {
  return address.family == AF_INET6 && (address.flags & IFA_F_TEMPORARY) != 0;
}

void ipv4mask(int prefix, unsigned char* bytes) {
  // Shifting by 32 or more is undefined, so the ends stand apart. Prefix 20 gives ~0x00000fff,
  // 0xfffff000, or 255.255.240.0.
  const uint32_t bits = prefix <= 0 ? 0 : prefix >= 32 ? 0xffffffffu : ~(0xffffffffu >> prefix);
  const uint32_t network = htonl(bits);
  std::memcpy(bytes, &network, 4);
}

}  // namespace facts
