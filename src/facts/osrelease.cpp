#include "facts/osrelease.h"

#include "facts/files.h"

namespace facts {

Text decodeosrelease(std::string_view text) { return Text(shellvalue(text, "PRETTY_NAME")); }

Text readosname(const std::string& root) {
  // As os-release(5) says: /etc's, then /usr/lib's, where /etc's tells
  // nothing (an empty file among them).
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    const auto text = readtext(root, path);
    Text name = text ? decodeosrelease(*text) : Text();
    if (!name.empty()) return name;
  }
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
