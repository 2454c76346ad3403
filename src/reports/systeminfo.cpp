#include "systeminfo.h"

#include <unistd.h>

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "files.h"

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
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < 0) return std::nullopt;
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

std::string readtimezone(const std::string& root) {
  std::string zone = firstline(root, "/etc/timezone");
  if (!zone.empty()) return zone;
  char target[4096];
  const ssize_t length = readlink((root + "/etc/localtime").c_str(), target, sizeof target - 1);
  if (length <= 0) return "";
  zone.assign(target, static_cast<size_t>(length));
  const std::string marker = "zoneinfo/";
  const size_t at = zone.find(marker);
  return at == std::string::npos ? "" : zone.substr(at + marker.size());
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

// The local offset from UTC at the given moment, as (UTC+01:00).
std::string utcoffset(std::time_t moment) {
  std::tm local{};
  localtime_r(&moment, &local);
  const long minutes = local.tm_gmtoff / 60;
  std::ostringstream text;
  text << "(UTC" << (minutes < 0 ? '-' : '+') << std::setfill('0') << std::setw(2)
       << std::labs(minutes) / 60 << ':' << std::setw(2) << std::labs(minutes) % 60 << ')';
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
  info.timezone = readtimezone(root);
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
  if (info.boottime) {
    std::tm local{};
    localtime_r(&*info.boottime, &local);
    char when[64];
    std::strftime(when, sizeof when, "%Y-%m-%d, %H:%M:%S", &local);
    field("System Boot Time", when);
  } else {
    field("System Boot Time", "unavailable");
  }
  field("Time Zone", utcoffset(std::time(nullptr)) + " " + orunavailable(info.timezone));
  out << std::flush;
}

}  // namespace reports
