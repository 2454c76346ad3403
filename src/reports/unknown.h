// The one shape of a fact that no source could tell, from the machine to
// the output: nothing in the facts, and one word in the reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reports {

// The fact as shown, or the word for what no source could tell: the one
// place that writes it.
template <typename T, typename Show>
std::string orunavailable(const std::optional<T>& fact, const Show& show) {
  return fact ? std::string(show(*fact)) : std::string("unavailable");
}

// The word alone, for a whole that no source could tell: a list, a
// family's rows, the rest of a report.
inline std::string untold() {
  return orunavailable(std::optional<std::string_view>(), [](std::string_view) { return ""; });
}

}  // namespace reports
