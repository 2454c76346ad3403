// A list as a source read it, or nothing when it could not be read: not
// the same as a list of nothing.
#pragma once

#include <optional>
#include <vector>

namespace facts {

template <typename T>
using Known = std::optional<std::vector<T>>;

}  // namespace facts
