// The machine at a glance, as the Windows systeminfo tool shows it.
#pragma once

#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace reports {

struct SystemInfo {
  std::string hostname;
  std::string osname;
  std::string osversion;
  std::string machine;
  int processors = 0;
  std::vector<std::string> models;  // Each distinct processor model once.
  std::optional<long long> totalkb, availablekb;
  std::optional<std::time_t> boottime;
  std::string timezone;  // The zone's name, such as Europe/Berlin.
};

// Reads everything but the machine type, which only uname tells.
SystemInfo readsysteminfo(const std::string& root);

void printsysteminfo(const SystemInfo& info, std::ostream& out);

}  // namespace reports
