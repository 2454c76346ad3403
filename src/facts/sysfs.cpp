#include "facts/sysfs.h"

#include <sys/stat.h>

#include "facts/files.h"
#include "facts/inettext.h"

namespace facts {

namespace {

std::string directory(const Link& link) { return "/sys/class/net/" + link.name.bytes(); }

}  // namespace

bool hassysfs(const std::string& root) {
  struct stat info {};
  return stat((root + "/sys/class/net").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool describes(const Link& link, const std::string& root) {
  const auto index = readtext(root, directory(link) + "/ifindex");
  if (!index || trim(*index) != std::to_string(link.index)) return false;
  // A hardware address that the source could not give, as the ioctls give
  // none for some kinds of link, is not compared.
  if (link.address.empty()) return true;
  const auto address = readtext(root, directory(link) + "/address");
  return address && trim(*address) == hardwaretext(link.address, ':', false);
}

bool hassysfsentry(const Link& link, const std::string& root, const std::string& entry) {
  struct stat info {};
  return stat((root + directory(link) + "/" + entry).c_str(), &info) == 0 && describes(link, root);
}

bool iswireless(const Link& link, const std::string& root) {
  return hassysfsentry(link, root, "wireless") || hassysfsentry(link, root, "phy80211");
}

Device readdevice(const Link& link, const std::string& root) {
  Device device;
  const std::string driver = linktarget(root + directory(link) + "/device/driver");
  device.driver = Text(driver.substr(driver.rfind('/') + 1));
  // USB devices name themselves; firmware may label a built-in one.
  for (const char* name : {"/device/product", "/device/label"}) {
    const auto text = readtext(root, directory(link) + name);
    if (text && !trim(*text).empty()) {
      device.name = Text(std::string(trim(*text)));
      break;
    }
  }
  return device;
}

}  // namespace facts
