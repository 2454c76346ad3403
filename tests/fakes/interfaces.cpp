/*
 * Answers interface ioctls from links and addresses held in memory, writing each result into the
 * caller's structure. Every request is counted first, even one then refused. SIOCGIFCONF takes a
 * path of its own, as its argument is an ifconf; the others pass an ifreq, whose name picks the
 * link. Errors come back as the return value, and errno is left alone.
 */
#include "interfaces.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace {

// The link that a name or a label (name:alias) names.
const facts::Link* named(const std::vector<facts::Link>& links, const char* name) {
  const std::string label(name, strnlen(name, IFNAMSIZ));
  // "eth0:1" gives "eth0"; without a colon, find returns npos and the whole name stays.
  const std::string link = label.substr(0, label.find(':'));
  for (const facts::Link& candidate : links) {
    if (candidate.name.bytes() == link) return &candidate;
  }
  return nullptr;
}

sockaddr inet(const unsigned char* bytes) {
  sockaddr_in in{};
  in.sin_family = AF_INET;
  std::memcpy(&in.sin_addr, bytes, 4);
  sockaddr out{};
  std::memcpy(&out, &in, sizeof in);
  return out;
}

}  // namespace

int Interfaces::operator()(unsigned long request, void* argument) const {
  ++asked[request];
  if (request == SIOCGIFCONF) {
    if (const auto refusal = refusals.find({request, ""}); refusal != refusals.end()) {
      return refusal->second;
    }
    // As the kernel, as many entries as fit, and the length they fill.
    auto* list = static_cast<ifconf*>(argument);
    // The length is in bytes both ways: with entries of 40 bytes, 100 offers room for 2, and 80 is
    // returned.
    const size_t room = static_cast<size_t>(list->ifc_len) / sizeof(ifreq);
    size_t filled = 0;
    for (const facts::Address& address : addresses) {
      if (address.family != AF_INET || filled == room) continue;
      const facts::Link* link = nullptr;
      for (const facts::Link& candidate : links) {
        if (candidate.index == address.index) link = &candidate;
      }
      if (link == nullptr) continue;
      ifreq& entry = list->ifc_req[filled++];
      entry = ifreq{};
      std::memcpy(entry.ifr_name, link->name.bytes().data(),
                  std::min(link->name.bytes().size(), sizeof entry.ifr_name - 1));
      entry.ifr_addr = inet(address.bytes);
    }
    list->ifc_len = static_cast<int>(filled * sizeof(ifreq));
    return 0;
  }
  auto* asking = static_cast<ifreq*>(argument);
  const facts::Link* link = named(links, asking->ifr_name);
  // The empty name is looked up first, so a refusal for all links beats one for this link, and
  // either beats ENODEV.
  for (const std::string& name : {std::string(), link ? link->name.bytes() : std::string("\n")}) {
    if (const auto refusal = refusals.find({request, name}); refusal != refusals.end()) {
      return refusal->second;
    }
  }
  if (link == nullptr) return ENODEV;
  switch (request) {
    case SIOCGIFINDEX:
      asking->ifr_ifindex = link->index;
      return 0;
    case SIOCGIFFLAGS:
      // The field is a short: flags above bit 15 are dropped.
      asking->ifr_flags = static_cast<short>(link->flags & 0xffff);
      return 0;
    case SIOCGIFHWADDR:
      asking->ifr_hwaddr.sa_family = link->type;
      std::memcpy(asking->ifr_hwaddr.sa_data, link->address.data(),
                  std::min(link->address.size(), sizeof asking->ifr_hwaddr.sa_data));
      return 0;
    case SIOCGIFNETMASK: {
      // Copied out before the answer is written, since ifr_addr and ifr_netmask share one union.
      sockaddr_in asked{};
      std::memcpy(&asked, &asking->ifr_addr, sizeof asked);
      for (const facts::Address& address : addresses) {
        if (address.index != link->index || address.family != AF_INET ||
            std::memcmp(address.bytes, &asked.sin_addr, 4) != 0) {
          continue;
        }
        const uint32_t bits = address.prefix <= 0 ? 0 : ~0u << (32 - address.prefix);
        const uint32_t mask = htonl(bits);
        asking->ifr_netmask = inet(reinterpret_cast<const unsigned char*>(&mask));
        return 0;
      }
      return EADDRNOTAVAIL;
    }
  }
  return EINVAL;
}
