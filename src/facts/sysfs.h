// What sysfs tells of the network links: the links themselves, and of each
// one, from one read of its directory, whether it is wireless and the
// device behind it. sysfs shows the network namespace that mounted it, and
// a namespace entered without its own /sys sees another's, whose links may
// share names and indexes with its own: a link's directory counts only
// when its index and hardware address are the link's too.
#pragma once

#include <vector>

#include "facts/known.h"
#include "facts/links.h"
#include "facts/machine.h"

namespace facts {

// Whether sysfs shows network links at all: a container may have none
// mounted, and then it tells nothing of any link.
bool hassysfs(const Machine& machine);

// Every link that /sys/class/net names, with its index, type, flags and
// hardware address, by index, each marked as marksysfs marks a link;
// nothing when it cannot be read whole. Its carrier stands for IFF_RUNNING,
// which the flags file leaves out.
Known<Link> readsysfslinks(const Machine& machine);

// Marks each link not yet marked, but the virtual ones, which have no
// device: whether sysfs's entry of its name is its own, and, where it is,
// whether a wireless device stands behind it (the loopback link has none)
// and the device behind it.
void marksysfs(const Machine& machine, std::vector<Link>* links);

}  // namespace facts
