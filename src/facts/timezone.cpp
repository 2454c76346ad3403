#include "facts/timezone.h"

#include <sys/stat.h>

#include "facts/files.h"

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

std::string database(const std::string& root, const char* tzdir) {
  return tzdir != nullptr && *tzdir != '\0' ? tzdir : root + "/usr/share/zoneinfo";
}

// A zone's name stands only beside the offset that its file gives: where the
// file cannot be read, the C library applies UTC under that name.
bool readable(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         readpieces(path, [](std::string_view) {});
}

// TZ as the C library reads it: empty is UTC, a leading colon is dropped,
// and a zone file, by absolute path or by name in the database, wins over a
// rule such as CET-1CEST.
std::string fromtz(const std::string& root, std::string tz, const char* tzdir) {
  if (!tz.empty() && tz[0] == ':') tz.erase(0, 1);
  if (tz.empty()) return "UTC";
  if (tz[0] == '/') return readable(tz) ? namefrompath(tz) : "";
  if (tz.find("..") != std::string::npos || !readable(database(root, tzdir) + "/" + tz)) return "";
  return namefrompath("zoneinfo/" + tz);
}

// /etc/localtime is most often a link into the database. A plain copy has
// no name in it; /etc/timezone's name counts only when its file is the same.
std::string fromlocaltime(const std::string& root, const char* tzdir) {
  const std::string target = linktarget(root + "/etc/localtime");
  if (!target.empty()) {
    // The link's target, under root where it is absolute.
    const std::string file = target[0] == '/' ? root + target : root + "/etc/" + target;
    return readable(file) ? namefrompath(target) : "";
  }
  const auto copy = readtext(root, "/etc/localtime");
  const auto named = readtext(root, "/etc/timezone");
  if (!copy || !named) return "";
  const std::string name(trim(*named));
  if (name.empty() || name.find("..") != std::string::npos) return "";
  const auto original = readtext("", database(root, tzdir) + "/" + name);
  return original && *original == *copy ? namefrompath("zoneinfo/" + name) : "";
}

}  // namespace

Text timezonename(const std::string& root, const char* tz, const char* tzdir) {
  return Text(tz != nullptr ? fromtz(root, tz, tzdir) : fromlocaltime(root, tzdir));
}

}  // namespace facts
