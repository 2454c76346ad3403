#include "facts/sysfs.h"

#include <net/if.h>

#include <algorithm>

#include "facts/files.h"
#include "facts/inettext.h"
#include "facts/machine.h"
#include "facts/procnet.h"
#include "facts/textparts.h"

namespace facts {

namespace {

const char classnet[] = "/sys/class/net";

std::string directory(const Link& link) { return classnet + ("/" + link.name.bytes()); }

std::optional<unsigned long long> numberfile(const Machine& machine, const std::string& path,
                                             int base = 10) {
  const auto text = readtext(machine, path);
  if (!text) return std::nullopt;
  std::string_view digits = trim(*text);
  if (base == 16 && digits.substr(0, 2) == "0x") digits.remove_prefix(2);
  return number(digits, base);
}

// "aa:bb:cc:dd:ee:ff" as its bytes; nothing for any other text.
std::optional<std::string> hardwarebytes(std::string_view text) {
  std::string bytes;
  while (!text.empty()) {
    const auto byte = number(text.substr(0, 2), 16);
    if (text.size() < 2 || !byte || (text.size() > 2 && text[2] != ':')) return std::nullopt;
    bytes += static_cast<char>(*byte);
    text.remove_prefix(std::min<size_t>(3, text.size()));
  }
  return bytes;
}

std::optional<Link> sysfslink(const Machine& machine, const std::string& name) {
  Link link;
  link.name = Text(name);
  const std::string at = directory(link);
  const auto index = numberfile(machine, at + "/ifindex");
  const auto type = numberfile(machine, at + "/type");
  const auto flags = numberfile(machine, at + "/flags", 16);
  const auto address = readtext(machine, at + "/address");
  if (!index || !type || !flags || !address) return std::nullopt;
  const auto bytes = hardwarebytes(trim(*address));
  if (!bytes) return std::nullopt;
  link.index = static_cast<int>(*index);
  link.type = static_cast<unsigned short>(*type);
  link.flags = static_cast<unsigned>(*flags) & ~static_cast<unsigned>(IFF_RUNNING);
  // The carrier cannot be read of a link that is down; of one that is up,
  // it can, and one that cannot be read leaves the link's state unknown.
  if ((link.flags & IFF_UP) != 0) {
    const auto carrier = numberfile(machine, at + "/carrier");
    if (!carrier) return std::nullopt;
    if (*carrier == 1) link.flags |= IFF_RUNNING;
  }
  link.address = *bytes;
  link.sysfs = SysfsEntry::own;
  const auto target = machine.linktarget(at);
  link.isvirtual = target && target->find("/devices/virtual/") != std::string::npos;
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

SysfsEntry describe(const Machine& machine, const Link& link) {
  if (link.sysfs != SysfsEntry::unasked) return link.sysfs;
  const auto index = readtext(machine, directory(link) + "/ifindex");
  if (!index) return SysfsEntry::unknown;
  if (trim(*index) != std::to_string(link.index)) return SysfsEntry::another;
  // A hardware address that the source could not give, as the ioctls give
  // none for some kinds of link, is not compared.
  if (link.address.empty()) return SysfsEntry::own;
  const auto address = readtext(machine, directory(link) + "/address");
  if (!address) return SysfsEntry::unknown;
  return trim(*address) == hardwaretext(link.address, ':', false) ? SysfsEntry::own
                                                                  : SysfsEntry::another;
}

FileKind entrykind(const Machine& machine, const Link& link, const std::string& entry) {
  return machine.kind(directory(link) + "/" + entry);
}

bool hassysfsentry(const Machine& machine, const Link& link, const std::string& entry) {
  const FileKind kind = entrykind(machine, link, entry);
  return kind != FileKind::absent && kind != FileKind::unknown &&
         describe(machine, link) == SysfsEntry::own;
}

void marksysfs(const Machine& machine, std::vector<Link>* links) {
  for (Link& link : *links) {
    if (link.isvirtual) continue;
    link.sysfs = describe(machine, link);
    link.wireless = (link.flags & IFF_LOOPBACK) == 0 && (hassysfsentry(machine, link, "wireless") ||
                                                         hassysfsentry(machine, link, "phy80211"));
    // An entry that cannot be looked at may be the wireless one.
    if (!*link.wireless && (link.flags & IFF_LOOPBACK) == 0 && link.sysfs != SysfsEntry::another) {
      for (const char* entry : {"wireless", "phy80211"}) {
        if (entrykind(machine, link, entry) == FileKind::unknown) link.wireless = std::nullopt;
      }
    }
  }
}

std::optional<Device> readdevice(const Machine& machine, const Link& link) {
  // A part that is there but cannot be read leaves the device unknown, not
  // told by the other part alone.
  const auto there = [&](const std::string& path) {
    return machine.kind(directory(link) + path) != FileKind::absent;
  };
  Device device;
  const auto driver = machine.linktarget(directory(link) + "/device/driver");
  if (!driver && there("/device/driver")) return std::nullopt;
  device.driver = Text(driver ? driver->substr(driver->rfind('/') + 1) : "");
  // USB devices name themselves; firmware may label a built-in one.
  for (const char* name : {"/device/product", "/device/label"}) {
    const auto text = readtext(machine, directory(link) + name);
    if (!text && there(name)) return std::nullopt;
    if (text && !trim(*text).empty()) {
      device.name = Text(std::string(trim(*text)));
      break;
    }
  }
  return device;
}

}  // namespace facts
