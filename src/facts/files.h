// Reading the kernel's and the system's text files, and small helpers for
// taking their lines and words apart.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

// The whole file at root + path, or nothing when it cannot be read. The
// readers take a root so that tests can point them at a fixture tree; the
// live one is "".
std::optional<std::string> readtext(const std::string& root, const std::string& path);

// The first line of the file at root + path, trimmed; "" when it cannot be
// read.
std::string firstline(const std::string& root, const std::string& path);

// The lines of a text, as getline gives them.
std::vector<std::string> splitlines(std::string_view text);

// The blank-separated words of a line.
std::vector<std::string> words(const std::string& line);

std::string trim(const std::string& text);

// The value of a KEY=value line in a shell-like settings file, such as
// os-release, without its quotes; "" when no line sets it.
std::string shellvalue(std::string_view text, const std::string& key);

// A path as the kernel's tables write it, with octal escapes such as \040
// for a blank, written plainly.
std::string unescaped(const std::string& path);

}  // namespace facts
