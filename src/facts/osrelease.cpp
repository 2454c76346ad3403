#include "facts/osrelease.h"

#include "facts/files.h"

namespace facts {

std::string decodeosrelease(std::string_view text) { return shellvalue(text, "PRETTY_NAME"); }

std::string readosname(const std::string& root) {
  if (const auto text = readtext(root, "/etc/os-release")) return decodeosrelease(*text);
  if (const auto text = readtext(root, "/usr/lib/os-release")) return decodeosrelease(*text);
  return "";
}

std::string readhostname(const std::string& root) {
  return firstline(root, "/proc/sys/kernel/hostname");
}

std::string readkernelversion(const std::string& root) {
  const std::string release = firstline(root, "/proc/sys/kernel/osrelease");
  const std::string version = firstline(root, "/proc/sys/kernel/version");
  return trim(release + " " + version);
}

}  // namespace facts
