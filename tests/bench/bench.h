// What the benchmark's parts share: the small measures and figures, and
// the tables of the connection table at scale (bench_scale.cpp).
#pragma once

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"

inline double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline std::string fixed1(double value) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(1) << value;
  return out.str();
}

inline std::string ms(double seconds) { return fixed1(seconds * 1000); }

inline std::string ratio(double a, double b) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << a / b;
  return text.str();
}

inline  // Runs a command with no input and its output to the given file; extra
        // NAME=VALUE settings go into its environment.
    Ended
    runto(const std::vector<std::string>& argv, const std::string& output,
          const std::vector<std::string>& environment = {}) {
  Child child;
  child.argv = argv;
  child.environment = environment;
  child.output = output;
  return runchild(child);
}

// The connection table at 0, 1,000 and 10,000 connections: the run beside ss
// and netstat, and the kernel's two raw sources.
std::string connectiontable(int runs);

// The network's reports at 10 to 4,000 links with addresses, and with
// 200,000 routes in another table: the run beside ip and the floor.
std::string networktable(int runs);

// The run beside the floor and ss, pair by pair: first the medians of the
// ratios, then every pair.
std::string floortable(int pairs);

// The static program beside the glibc one at 10,000 and 45,000
// connections: time and peak memory.
std::string statictable(int runs);
