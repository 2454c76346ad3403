// A list as a source read it, or nothing when it could not be read: not
// the same as a list of nothing.
#pragma once

#include <new>
#include <optional>
#include <vector>

namespace facts {

template <typename T>
using Known = std::optional<std::vector<T>>;

// The read's answer, or unknown (nothing, false) where memory ran out in
// it. Memory runs out in one read, mostly the biggest, and what it took is
// freed as it unwinds: the rest can still be had, and the read's answer is
// told "unavailable", as any other that cannot be had.
template <typename Read>
auto unlessoutofmemory(const Read& read) -> decltype(read()) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace facts
