// Long reports go out in pieces: a machine of thousands of adapters or
// connections would pay for every write to the stream.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace reports {

// About how much of a report each write to the stream takes.
constexpr size_t piece = 65536;

// Writes the text out once it has grown to a piece, and empties it.
inline void writepiece(std::string& text, std::ostream& out) {
  if (text.size() < piece) return;
  out << text;
  text.clear();
}

}  // namespace reports
