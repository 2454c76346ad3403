// What sysfs tells of a network link: whether it is wireless, and the
// device behind it. sysfs shows the network namespace that mounted it, and
// a namespace entered without its own /sys sees another's, whose links may
// share names and indexes with its own: a link's directory counts only
// when its index and hardware address are the link's too.
#pragma once

#include <string>

#include "facts/links.h"

namespace facts {

// Whether sysfs under root shows network links at all: a container may have
// none mounted, and then it tells nothing of any link.
bool hassysfs(const std::string& root);

// Whether the directory of the link's name under root is the link's.
bool describes(const Link& link, const std::string& root);

// Whether the link's directory under root holds the entry, such as "device".
bool hassysfsentry(const Link& link, const std::string& root, const std::string& entry);

bool iswireless(const Link& link, const std::string& root);

struct Device {
  Text driver;  // The name of the driver that runs it.
  Text name;    // A USB device's product, or the firmware's label.
};

// The device behind a link that has one.
Device readdevice(const Link& link, const std::string& root);

}  // namespace facts
