#include "facts/timezone.h"

#include <cctype>
#include <cstdint>

#include "facts/files.h"
#include "facts/machine.h"
#include "facts/textparts.h"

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

// A zone's name, and the file that the C library reads it from ("" for
// UTC, which needs none).
struct Zone {
  std::string name, file;
};

// TZ as the C library reads it: empty is UTC, a leading colon is dropped,
// and a zone file, by absolute path or by name in the database, wins over a
// rule such as CET-1CEST.
Zone fromtz(std::string tz, const char* tzdir) {
  if (!tz.empty() && tz[0] == ':') tz.erase(0, 1);
  if (tz.empty()) return {"UTC", ""};
  if (tz[0] == '/') return {namefrompath(tz), tz};
  if (tz.find("..") != std::string::npos) return {};
  return {namefrompath("zoneinfo/" + tz), database(tzdir) + "/" + tz};
}

// /etc/localtime is most often a link into the database. A plain copy has
// no name in it; /etc/timezone's name counts only when its file is the same.
Zone fromlocaltime(const Machine& machine, const char* tzdir) {
  if (const auto target = machine.linktarget("/etc/localtime")) {
    return {namefrompath(*target), (*target)[0] == '/' ? *target : "/etc/" + *target};
  }
  const auto copy = readtext(machine, "/etc/localtime");
  const auto named = readtext(machine, "/etc/timezone");
  if (!copy || !named) return {};
  const std::string name(trim(*named));
  if (name.empty() || name.find("..") != std::string::npos) return {};
  const std::string file = database(tzdir) + "/" + name;
  const auto original = readtext(machine, file);
  if (!original || *original != *copy) return {};
  return {namefrompath("zoneinfo/" + name), file};
}

// A TZ of the rule's form, such as CET-1CEST or <+03>-3: a name of three
// letters or more, or one in angle brackets, then an offset.
bool isrule(std::string_view tz) {
  if (!tz.empty() && tz[0] == ':') tz.remove_prefix(1);
  size_t at = 0;
  if (!tz.empty() && tz[0] == '<') {
    at = tz.find('>');
    if (at == std::string_view::npos || at < 4) return false;
    ++at;
  } else {
    while (at < tz.size() && std::isalpha(static_cast<unsigned char>(tz[at]))) ++at;
    if (at < 3) return false;
  }
  if (at < tz.size() && (tz[at] == '+' || tz[at] == '-')) ++at;
  return at < tz.size() && std::isdigit(static_cast<unsigned char>(tz[at]));
}

uint32_t bigendian(std::string_view bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

std::vector<ZoneType> decodezonetypes(std::string_view file) {
  std::vector<ZoneType> types;
  // The version 1 block with times of 4 bytes, then from version 2 on a
  // second with times of 8; each has a header of its own.
  for (const size_t timesize : {4, 8}) {
    const size_t header = 44;
    if (file.size() < header || file.substr(0, 4) != "TZif") break;
    if (timesize == 8 && file[4] == '\0') break;
    // isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
    uint64_t count[6];
    for (size_t i = 0; i < 6; ++i) count[i] = bigendian(file.substr(20 + 4 * i, 4));
    const uint64_t typesat = header + count[3] * (timesize + 1);
    const uint64_t charsat = typesat + count[4] * 6;
    const uint64_t end = charsat + count[5] + count[2] * (timesize + 4) + count[1] + count[0];
    if (end > file.size()) break;
    const std::string_view chars = file.substr(charsat, count[5]);
    for (uint64_t i = 0; i < count[4]; ++i) {
      const std::string_view type = file.substr(typesat + 6 * i, 6);
      const size_t at = static_cast<unsigned char>(type[5]);
      if (at >= chars.size()) continue;
      const std::string_view abbreviation = chars.substr(at, chars.find('\0', at) - at);
      types.push_back({static_cast<int32_t>(bigendian(type)), Text(std::string(abbreviation))});
    }
    file.remove_prefix(end);
  }
  return types;
}

std::vector<std::string> zonefiles(const char* tz, const char* tzdir) {
  if (tz == nullptr) return {"/etc/localtime"};
  std::string name = tz[0] == ':' ? tz + 1 : tz;
  // An empty TZ is the database's UTC.
  if (name.empty()) name = "Universal";
  const std::string rules = database(tzdir) + "/posixrules";
  return {name[0] == '/' ? name : database(tzdir) + "/" + name, rules};
}

std::optional<Text> timezonename(const Machine& machine) {
  const Environment& environment = machine.environment();
  if (!environment.utcoffset) return std::nullopt;
  const Zone zone = environment.tz != nullptr ? fromtz(environment.tz, environment.tzdir)
                                              : fromlocaltime(machine, environment.tzdir);
  // The name stands only beside the zone that the C library applies: where
  // it could not read the file, it applies UTC, whatever the file holds.
  if (zone.name == "UTC" && zone.file.empty()) {
    return Text(*environment.utcoffset == 0 ? zone.name : "");
  }
  // The file that the C library reads the zone from; without one, a TZ that
  // is a rule is the rule's zone, and no TZ at all is UTC.
  const std::string file = zonefiles(environment.tz, environment.tzdir).front();
  const bool rule = environment.tz != nullptr && isrule(environment.tz);
  const FileKind kind = machine.kind(file);
  if (kind == FileKind::absent) {
    if (environment.tz != nullptr && !rule) return std::nullopt;
    return Text();
  }
  const auto text = kind == FileKind::file ? readtext(machine, file) : std::nullopt;
  const std::vector<ZoneType> types = text ? decodezonetypes(*text) : std::vector<ZoneType>();
  if (types.empty()) return rule ? std::optional(Text()) : std::nullopt;
  for (const ZoneType& type : types) {
    if (!zone.name.empty() && type.offset == *environment.utcoffset &&
        type.abbreviation == environment.zoneabbreviation) {
      return Text(zone.name);
    }
  }
  return Text();
}

}  // namespace facts
