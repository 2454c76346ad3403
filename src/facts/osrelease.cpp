#include "facts/osrelease.h"

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

Text decodeosrelease(std::string_view text) { return Text(shellvalue(text, "PRETTY_NAME")); }

std::optional<Text> readosname(const Machine& machine) {
  // As os-release(5) says: /etc's, then /usr/lib's, where /etc's tells
  // nothing (an empty file among them).
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    const auto text = readtext(machine, path);
    Text name = text ? decodeosrelease(*text) : Text();
    // A file that is there but gives no name does not end the search.
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

std::optional<Text> readhostname(const Machine& machine) {
  const auto name = firstline(machine, "/proc/sys/kernel/hostname");
  // The kernel names every machine: an empty file is not its.
  if (!name || name->empty()) return std::nullopt;
  return Text(*name);
}

std::optional<Text> readkernelversion(const Machine& machine) {
  const auto release = firstline(machine, "/proc/sys/kernel/osrelease");
  const auto version = firstline(machine, "/proc/sys/kernel/version");
  // Half an answer counts as none: both files must be read.
  if (!release || !version) return std::nullopt;
  // The trim takes off the space left over when either line is empty.
  return Text(std::string(trim(*release + " " + *version)));
}

}  // namespace facts
