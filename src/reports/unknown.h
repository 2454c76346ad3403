// The one shape of a fact that no source could tell, from the machine to
// the output: nothing in the facts, and one word in the reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reports {

constexpr std::string_view unavailable = "unavailable";

// The fact as shown, or the word for what no source could tell.
template <typename T, typename Show>
std::string orunavailable(const std::optional<T>& fact, const Show& show) {
  return fact ? std::string(show(*fact)) : std::string(unavailable);
}

}  // namespace reports
