/*
 * Lists the swap areas' names from /proc/swaps; a table of the heading alone gives an empty list,
 * not nothing.
 */
#include "facts/swaps.h"

#include "facts/files.h"
#include "facts/textparts.h"

namespace facts {

std::vector<Text> decodeswaps(std::string_view text) {
  // Filename Type Size Used Priority, under a heading line.
  std::vector<Text> swaps;
  const std::vector<std::string_view> lines = splitlines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> field = words(lines[i]);
    // Unescaped only after the split, so that a space written as \040 cannot cut a name in two.
    if (field.size() >= 5) swaps.emplace_back(unescaped(field[0]));
  }
  return swaps;
}

Known<Text> readswaps(const Machine& machine) {
  const auto text = readtable(machine, "/proc/swaps", "Filename");
  if (!text) return std::nullopt;
  return decodeswaps(*text);
}

}  // namespace facts
