// Small helpers for reading the kernel's and the system's text files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace reports {

// The whole file at root + path, or nothing when it cannot be read. The
// readers take a root so that tests can point them at a fixture tree; the
// live one is "".
std::optional<std::string> readtext(const std::string& root, const std::string& path);

std::vector<std::string> splitlines(const std::string& text);

// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line);

std::string trim(const std::string& text);

}  // namespace reports
