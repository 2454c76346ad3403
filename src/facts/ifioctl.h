// The links and IPv4 addresses as the socket ioctls tell them, which need no
// netlink: ifconfig read them so before it. They answer for the network
// namespace the program runs in.
#pragma once

#include <optional>
#include <vector>

#include "facts/known.h"
#include "facts/links.h"
#include "facts/text.h"

namespace facts {

class Machine;  // facts/machine.h

// Each named link's index, flags, type and hardware address; nothing when
// any ioctl is refused. A link gone since it was named is left out.
Known<Link> ioctllinks(const Machine& machine, const std::vector<Text>& names);

// The names of the links that hold IPv4 addresses, as SIOCGIFCONF lists
// them; nothing when the list cannot be read.
Known<Text> ioctlnames(const Machine& machine);

// Every IPv4 address (SIOCGIFCONF lists each by its label), with its mask;
// nothing when the list or any of its entries cannot be read.
Known<Address> ioctladdresses(const Machine& machine);

}  // namespace facts
