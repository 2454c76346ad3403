#include "systeminfo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "files.h"
#include "timezone.h"

namespace reports {

namespace {

std::string firstline(const std::string& root, const std::string& path) {
  const auto text = readtext(root, path);
  return text ? trim(text->substr(0, text->find('\n'))) : "";
}

// The value of KEY=value in an os-release file, without its quotes.
std::string osreleasefield(const std::string& text, const std::string& key) {
  for (const std::string& line : splitlines(text)) {
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string value = trim(line.substr(key.size() + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return "";
}

std::optional<long long> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0 || errno == ERANGE) return std::nullopt;
  return value;
}

void readcpuinfo(const std::string& root, SystemInfo* info) {
  const auto text = readtext(root, "/proc/cpuinfo");
  if (!text) return;
  for (const std::string& line : splitlines(*text)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = trim(line.substr(0, colon));
    const std::string value = trim(line.substr(colon + 1));
    if (key == "processor") ++info->processors;
    if (key == "model name" && !value.empty()) {
      bool known = false;
      for (const std::string& model : info->models) known = known || model == value;
      if (!known) info->models.push_back(value);
    }
  }
}

void readmeminfo(const std::string& root, SystemInfo* info) {
  const auto text = readtext(root, "/proc/meminfo");
  if (!text) return;
  for (const std::string& line : splitlines(*text)) {
    const std::vector<std::string> field = words(line);
    if (field.size() < 2) continue;
    if (field[0] == "MemTotal:") info->totalkb = number(field[1]);
    if (field[0] == "MemAvailable:") info->availablekb = number(field[1]);
  }
}

void readboottime(const std::string& root, SystemInfo* info) {
  const auto text = readtext(root, "/proc/stat");
  if (!text) return;
  for (const std::string& line : splitlines(*text)) {
    const std::vector<std::string> field = words(line);
    if (field.size() == 2 && field[0] == "btime") {
      if (const auto seconds = number(field[1])) info->boottime = *seconds;
    }
  }
}

std::string megabytes(const std::optional<long long>& kb) {
  if (!kb) return "unavailable";
  std::string digits = std::to_string(*kb / 1024);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return digits + " MB";
}

std::string orunavailable(const std::string& value) {
  return value.empty() ? "unavailable" : value;
}

// The zone now, as "(UTC+01:00) Europe/Berlin". Without a name, the C
// library's abbreviation for the zone it applies stands in.
std::string zone(const std::string& name) {
  const std::time_t moment = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&moment, &local) == nullptr) return "unavailable";
  const long minutes = local.tm_gmtoff / 60;
  std::ostringstream text;
  text << "(UTC" << (minutes < 0 ? '-' : '+') << std::setfill('0') << std::setw(2)
       << std::labs(minutes) / 60 << ':' << std::setw(2) << std::labs(minutes) % 60 << ") "
       << (!name.empty() ? name : local.tm_zone != nullptr ? local.tm_zone : "");
  return text.str();
}

}  // namespace

SystemInfo readsysteminfo(const std::string& root) {
  SystemInfo info;
  info.hostname = firstline(root, "/proc/sys/kernel/hostname");
  if (const auto text = readtext(root, "/etc/os-release")) {
    info.osname = osreleasefield(*text, "PRETTY_NAME");
  } else if (const auto fallback = readtext(root, "/usr/lib/os-release")) {
    info.osname = osreleasefield(*fallback, "PRETTY_NAME");
  }
  const std::string release = firstline(root, "/proc/sys/kernel/osrelease");
  const std::string version = firstline(root, "/proc/sys/kernel/version");
  info.osversion = trim(release + " " + version);
  readcpuinfo(root, &info);
  readmeminfo(root, &info);
  readboottime(root, &info);
  info.timezone = timezonename(root, std::getenv("TZ"));
  return info;
}

void printsysteminfo(const SystemInfo& info, std::ostream& out) {
  const int width = 27;
  auto field = [&](const std::string& label, const std::string& value) {
    out << std::left << std::setw(width) << (label.empty() ? "" : label + ":") << value << '\n';
  };
  out << '\n';
  field("Host Name", orunavailable(info.hostname));
  field("OS Name", orunavailable(info.osname));
  field("OS Version", orunavailable(info.osversion));
  field("System Type", orunavailable(info.machine));
  if (info.processors > 0) {
    field("Processor(s)", std::to_string(info.processors) + " Processor(s) Installed.");
  } else {
    field("Processor(s)", "unavailable");
  }
  for (size_t i = 0; i < info.models.size(); ++i) {
    std::ostringstream index;
    index << '[' << std::setfill('0') << std::setw(2) << i + 1 << "]: " << info.models[i];
    field("", index.str());
  }
  field("Total Physical Memory", megabytes(info.totalkb));
  field("Available Physical Memory", megabytes(info.availablekb));
  // A time beyond the calendar's years has no local time.
  std::tm local{};
  char when[64] = "unavailable";
  if (info.boottime && localtime_r(&*info.boottime, &local) != nullptr) {
    std::strftime(when, sizeof when, "%Y-%m-%d, %H:%M:%S", &local);
  }
  field("System Boot Time", when);
  field("Time Zone", zone(info.timezone));
  out << std::flush;
}

}  // namespace reports
