#include "facts/sysfs.h"

#include <net/if.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "facts/procnet.h"
#include "facts/textparts.h"

namespace facts {

namespace {

const char classnet[] = "/sys/class/net";

// A sysfs file's value, as its text; nothing where it cannot be read.
// sysfs writes a value of at most a page (64 KiB on the biggest), and ends
// it with a line end: a file that reads empty was not read.
std::optional<std::string> value(const Machine& machine, const std::string& path) {
  auto text = machine.readbytes(path, 64 << 10);
  if (text && text->empty()) return std::nullopt;
  return text;
}

// "aa:bb:cc:dd:ee:ff" as its bytes; nothing for any other text.
std::optional<std::string> hardwarebytes(std::string_view text) {
  // Each round takes two digits and the colon after them: "aa:bb" gives 0xaa and leaves "bb",
  // whose round ends the text. Empty text gives empty bytes, not a failure, so a link without a
  // hardware address still counts.
  std::string bytes;
  while (!text.empty()) {
    const auto byte = number(text.substr(0, 2), 16);
    if (text.size() < 2 || !byte || (text.size() > 2 && text[2] != ':')) return std::nullopt;
    bytes += static_cast<char>(*byte);
    text.remove_prefix(std::min<size_t>(3, text.size()));
  }
  return bytes;
}

std::optional<unsigned long long> numberof(const std::optional<std::string>& text, int base = 10) {
  if (!text) return std::nullopt;
  std::string_view digits = trim(*text);
  if (base == 16 && digits.substr(0, 2) == "0x") digits.remove_prefix(2);
  return number(digits, base);
}

// What a link's directory holds, each part nothing where it cannot be
// read.
struct Directory {
  std::optional<std::string> index, type, flags, carrier, address;
  std::optional<std::string> target;  // Where the entry of the link's name leads.
  FileKind wireless = FileKind::unknown, phy80211 = FileKind::unknown;
  FileKind device = FileKind::unknown;
  std::optional<Device> devicefacts;  // Where the device's entry stands.
};

// The device behind a link that has one; nothing where a part of it is
// there but cannot be read, which leaves it unknown, not told by the other
// part alone.
std::optional<Device> readdevice(const Machine& machine, const std::string& at) {
  const auto there = [&](const std::string& path) {
    return machine.kind(at + path) != FileKind::absent;
  };
  Device device;
  const auto driver = machine.linktarget(at + "/device/driver");
  if (!driver && there("/device/driver")) return std::nullopt;
  device.driver = Text(driver ? driver->substr(driver->rfind('/') + 1) : "");
  // USB devices name themselves; firmware may label a built-in one.
  for (const char* name : {"/device/product", "/device/label"}) {
    const auto text = value(machine, at + name);
    if (!text && there(name)) return std::nullopt;
    if (text && !trim(*text).empty()) {
      device.name = Text(std::string(trim(*text)));
      break;
    }
  }
  return device;
}

// The one read of a link's directory: what each source of the links needs
// of it.
Directory readdirectory(const Machine& machine, const std::string& name) {
  const std::string at = classnet + ("/" + name);
  Directory read;
  read.index = value(machine, at + "/ifindex");
  read.type = value(machine, at + "/type");
  read.flags = value(machine, at + "/flags");
  read.address = value(machine, at + "/address");
  // Of a link that is down, the carrier cannot be read.
  read.carrier = value(machine, at + "/carrier");
  read.target = machine.linktarget(at);
  read.wireless = machine.kind(at + "/wireless");
  read.phy80211 = machine.kind(at + "/phy80211");
  read.device = machine.kind(at + "/device");
  if (read.device != FileKind::absent && read.device != FileKind::unknown) {
    read.devicefacts = readdevice(machine, at);
  }
  return read;
}

// Whether the directory is the link's, by its index and its hardware
// address.
SysfsEntry entryof(const Directory& read, const Link& link) {
  if (!read.index) return SysfsEntry::unknown;
  if (trim(*read.index) != std::to_string(link.index)) return SysfsEntry::another;
  // A hardware address that the source could not give, as the ioctls give
  // none for some kinds of link, is not compared.
  if (link.address.empty()) return SysfsEntry::own;
  if (!read.address) return SysfsEntry::unknown;
  return hardwarebytes(trim(*read.address)) == link.address ? SysfsEntry::own : SysfsEntry::another;
}

void mark(Directory read, Link* link) {
  if (link->sysfs == SysfsEntry::unasked) link->sysfs = entryof(read, *link);
  const bool own = link->sysfs == SysfsEntry::own;
  const bool loopback = (link->flags & IFF_LOOPBACK) != 0;
  const auto there = [](FileKind kind) {
    return kind != FileKind::absent && kind != FileKind::unknown;
  };
  link->wireless = !loopback && own && (there(read.wireless) || there(read.phy80211));
  // An entry that cannot be looked at may be the wireless one.
  if (!*link->wireless && !loopback && link->sysfs != SysfsEntry::another &&
      (read.wireless == FileKind::unknown || read.phy80211 == FileKind::unknown)) {
    link->wireless = std::nullopt;
  }
  link->hasdevice = read.device == FileKind::unknown
                        ? std::nullopt
                        : std::optional(read.device != FileKind::absent);
  link->device = std::move(read.devicefacts);
}

std::optional<Link> sysfslink(const Machine& machine, const std::string& name) {
  Directory read = readdirectory(machine, name);
  Link link;
  link.name = Text(name);
  const auto index = numberof(read.index);
  const auto type = numberof(read.type);
  const auto flags = numberof(read.flags, 16);
  if (!index || !type || !flags || !read.address) return std::nullopt;
  const auto bytes = hardwarebytes(trim(*read.address));
  if (!bytes) return std::nullopt;
  link.index = static_cast<int>(*index);
  link.type = static_cast<unsigned short>(*type);
  link.flags = static_cast<unsigned>(*flags) & ~static_cast<unsigned>(IFF_RUNNING);
  // The carrier of a link that is up can be read, and one that cannot be
  // read leaves the link's state unknown.
  if ((link.flags & IFF_UP) != 0) {
    const auto carrier = numberof(read.carrier);
    if (!carrier) return std::nullopt;
    if (*carrier == 1) link.flags |= IFF_RUNNING;
  }
  link.address = *bytes;
  link.sysfs = SysfsEntry::own;
  link.isvirtual = read.target.value_or("").find("/devices/virtual/") != std::string::npos;
  if (!link.isvirtual) mark(std::move(read), &link);
  return link;
}

}  // namespace

bool hassysfs(const Machine& machine) { return machine.kind(classnet) == FileKind::directory; }

Known<Link> readsysfslinks(const Machine& machine) {
  const auto names = machine.names(classnet);
  if (!names) return std::nullopt;
  std::vector<Link> links;
  for (const std::string& name : *names) {
    if (!islinkname(name)) continue;
    // A file beside the links' entries, such as bonding_masters, is none.
    if (machine.kind(std::string(classnet) + "/" + name) == FileKind::file) continue;
    auto link = sysfslink(machine, name);
    if (!link) return std::nullopt;
    links.push_back(std::move(*link));
  }
  // A folder lists its entries in no order; the kernel's tools list links
  // by index.
  std::sort(links.begin(), links.end(),
            [](const Link& a, const Link& b) { return a.index < b.index; });
  return links;
}

void marksysfs(const Machine& machine, std::vector<Link>* links) {
  for (Link& link : *links) {
    if (link.isvirtual || link.sysfs != SysfsEntry::unasked) continue;
    mark(readdirectory(machine, link.name.bytes()), &link);
  }
}

}  // namespace facts
