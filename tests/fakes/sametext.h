// Comparing texts of any size: where two differ, the message names the first
// line that differs, its number and its first differing byte, and shows that
// line of each, cut short and escaped, never the whole texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace sametextdetail {

// Up to 120 bytes of the line from the byte at, escaped as \xNN where not
// printable.
inline std::string excerpt(std::string_view text, size_t at) {
  const size_t start = at > 40 ? at - 40 : 0;
  const size_t end = std::min({text.find('\n', at), text.size(), start + 120});
  std::string shown = start > 0 ? "..." : "";
  for (size_t i = start; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
    shown += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  return shown + (end >= text.size() ? "<end>" : text[end] != '\n' ? "..." : "");
}

}  // namespace sametextdetail

inline ::testing::AssertionResult sametext(std::string_view got, std::string_view want) {
  if (got == want) return ::testing::AssertionSuccess();
  const size_t at = static_cast<size_t>(
      std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first - got.begin());
  const size_t line = static_cast<size_t>(std::count(got.begin(), got.begin() + at, '\n')) + 1;
  const size_t linestart = got.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t column = linestart == std::string_view::npos || at == 0 ? at : at - linestart - 1;
  return ::testing::AssertionFailure()
         << "the texts differ from line " << line << ", byte " << column + 1 << " (byte " << at
         << " of " << got.size() << " got, " << want.size() << " wanted)\n  got:  \""
         << sametextdetail::excerpt(got, at) << "\"\n  want: \""
         << sametextdetail::excerpt(want, at) << "\"";
}
