// The other way of two of the program's decoders, for the tests' round
// trips: the program itself only ever reads these forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "facts/textparts.h"

// Blanks, tabs, line ends and backslashes in octal, as the kernel writes a
// path into /proc/swaps and mountinfo; facts::unescaped reads it back.
inline std::string escaped(std::string_view path) {
  std::string out;
  for (const char c : path) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
      const auto byte = static_cast<unsigned char>(c);
      out += '\\';
      out += static_cast<char>('0' + (byte >> 6));
      out += static_cast<char>('0' + ((byte >> 3) & 7));
      out += static_cast<char>('0' + (byte & 7));
    } else {
      out += c;
    }
  }
  return out;
}

// The text that reports::visible() showed so; nothing when an escape is
// malformed.
inline std::optional<std::string> readback(std::string_view shown) {
  std::string text;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] != '\\') {
      text += shown[i];
      continue;
    }
    const auto byte =
        shown.substr(i + 1, 1) == "x" ? facts::number(shown.substr(i + 2, 2), 16) : std::nullopt;
    if (!byte || i + 3 >= shown.size()) return std::nullopt;
    text += static_cast<char>(*byte);
    i += 3;
  }
  return text;
}
