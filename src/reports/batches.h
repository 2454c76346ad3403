// Long reports go out in batches: a machine of thousands of adapters or
// connections would pay for every write to the stream.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace reports {

// About how much of a report each write to the stream takes.
constexpr size_t batch = 65536;

// Writes the text out once it has grown to a batch, and empties it.
inline void writebatch(std::string& text, std::ostream& out) {
  if (text.size() < batch) return;
  out << text;
  text.clear();
}

}  // namespace reports
