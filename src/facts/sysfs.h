// What sysfs tells of the network links: the links themselves, whether one
// is wireless, and the device behind it. sysfs shows the network namespace
// that mounted it, and a namespace entered without its own /sys sees
// another's, whose links may share names and indexes with its own: a link's
// directory counts only when its index and hardware address are the link's
// too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "facts/known.h"
#include "facts/links.h"
#include "facts/machine.h"

namespace facts {

class Machine;  // facts/machine.h

// Whether sysfs shows network links at all: a container may have none
// mounted, and then it tells nothing of any link.
bool hassysfs(const Machine& machine);

// Every link that /sys/class/net names, with its index, type, flags and
// hardware address, by index; nothing when it cannot be read whole. Its carrier
// stands for IFF_RUNNING, which the flags file leaves out.
Known<Link> readsysfslinks(const Machine& machine);

// Whether the directory of the link's name is the link's, as the link was
// marked, or else as its files tell.
SysfsEntry describe(const Machine& machine, const Link& link);

// What stands at the entry of the link's directory, such as "device".
FileKind entrykind(const Machine& machine, const Link& link, const std::string& entry);

// Whether the link's directory holds the entry, and is the link's; false
// where either cannot be told.
bool hassysfsentry(const Machine& machine, const Link& link, const std::string& entry);

// Marks each link but the virtual ones, which have no device, with whether
// sysfs's entry of its name is its own, and whether sysfs shows a wireless
// device behind it; the loopback link has none.
void marksysfs(const Machine& machine, std::vector<Link>* links);

struct Device {
  Text driver;  // The name of the driver that runs it.
  Text name;    // A USB device's product, or the firmware's label.
};

// The device behind a link that has one; nothing where a part of it is
// there but cannot be read.
std::optional<Device> readdevice(const Machine& machine, const Link& link);

}  // namespace facts
