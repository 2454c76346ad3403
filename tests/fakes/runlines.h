// The lines of a run's reports as a set, for telling whether a run with
// broken sources shows only what a run with whole ones tells.
#pragma once

#include <set>
#include <sstream>
#include <string>

// A line without the number of its entry ("[01]: "): a card's address is
// the same address wherever a family listed before it is unavailable.
inline std::string unnumbered(std::string line) {
  const size_t at = line.find("]: ");
  if (at != std::string::npos && at >= 3 && line[at - 3] == '[') line.erase(at - 2, 2);
  return line;
}

// Each line of the text, unnumbered.
inline std::set<std::string> runlines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(unnumbered(line));
  return lines;
}
