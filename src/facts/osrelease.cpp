#include "facts/osrelease.h"

#include "facts/files.h"

namespace facts {

Text decodeosrelease(std::string_view text) { return Text(shellvalue(text, "PRETTY_NAME")); }

Text readosname(const std::string& root) {
  if (const auto text = readtext(root, "/etc/os-release")) return decodeosrelease(*text);
  if (const auto text = readtext(root, "/usr/lib/os-release")) return decodeosrelease(*text);
  return Text();
}

Text readhostname(const std::string& root) {
  return Text(firstline(root, "/proc/sys/kernel/hostname"));
}

Text readkernelversion(const std::string& root) {
  const std::string release = firstline(root, "/proc/sys/kernel/osrelease");
  const std::string version = firstline(root, "/proc/sys/kernel/version");
  return Text(std::string(trim(release + " " + version)));
}

}  // namespace facts
