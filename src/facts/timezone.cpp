#include "facts/timezone.h"

#include "facts/files.h"
#include "facts/machine.h"

namespace facts {

namespace {

// The zone's name in a path into the zone database, without the database's
// posix/ and right/ copies; "" when the path does not lead into it.
std::string namefrompath(const std::string& path) {
  const std::string marker = "zoneinfo/";
  const size_t at = path.find(marker);
  if (at == std::string::npos) return "";
  std::string name = path.substr(at + marker.size());
  for (const std::string copy : {"posix/", "right/"}) {
    if (name.compare(0, copy.size(), copy) == 0) name.erase(0, copy.size());
  }
  return name;
}

std::string database(const char* tzdir) {
  return tzdir != nullptr && *tzdir != '\0' ? tzdir : "/usr/share/zoneinfo";
}

// A zone's name stands only beside the offset that its file gives: where the
// file cannot be read, the C library applies UTC under that name.
bool readable(const Machine& machine, const std::string& path) {
  return machine.kind(path) == FileKind::file && machine.readpieces(path, [](std::string_view) {});
}

// TZ as the C library reads it: empty is UTC, a leading colon is dropped,
// and a zone file, by absolute path or by name in the database, wins over a
// rule such as CET-1CEST.
std::string fromtz(const Machine& machine, std::string tz, const char* tzdir) {
  if (!tz.empty() && tz[0] == ':') tz.erase(0, 1);
  if (tz.empty()) return "UTC";
  if (tz[0] == '/') return readable(machine, tz) ? namefrompath(tz) : "";
  if (tz.find("..") != std::string::npos || !readable(machine, database(tzdir) + "/" + tz)) {
    return "";
  }
  return namefrompath("zoneinfo/" + tz);
}

// /etc/localtime is most often a link into the database. A plain copy has
// no name in it; /etc/timezone's name counts only when its file is the same.
std::string fromlocaltime(const Machine& machine, const char* tzdir) {
  if (const auto target = machine.linktarget("/etc/localtime")) {
    const std::string file = (*target)[0] == '/' ? *target : "/etc/" + *target;
    return readable(machine, file) ? namefrompath(*target) : "";
  }
  const auto copy = readtext(machine, "/etc/localtime");
  const auto named = readtext(machine, "/etc/timezone");
  if (!copy || !named) return "";
  const std::string name(trim(*named));
  if (name.empty() || name.find("..") != std::string::npos) return "";
  const auto original = readtext(machine, database(tzdir) + "/" + name);
  return original && *original == *copy ? namefrompath("zoneinfo/" + name) : "";
}

}  // namespace

Text timezonename(const Machine& machine) {
  const Environment& environment = machine.environment();
  return Text(environment.tz != nullptr ? fromtz(machine, environment.tz, environment.tzdir)
                                        : fromlocaltime(machine, environment.tzdir));
}

}  // namespace facts
