/*
 * Lines, words and trimmed text are views into the caller's buffer, which has to outlive them,
 * while unescaped and shellvalue return strings of their own. nextline and nextword also shorten
 * the view they are given, so that repeated calls walk through a text. The number conversions take
 * a text whole or not at all.
 */
#include "facts/textparts.h"

#include <algorithm>
#include <charconv>

namespace facts {

std::vector<std::string_view> splitlines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    // The last line may lack its newline, and the clipping keeps remove_prefix within the text.
    // "a\n" gives one line, "\n\n" two empty ones.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// An empty text gives an empty line too, so only the text itself tells a caller that the end is
// reached.
std::string_view nextline(std::string_view* text) {
  const size_t end = std::min(text->find('\n'), text->size());
  const std::string_view line = text->substr(0, end);
  text->remove_prefix(std::min(end + 1, text->size()));
  return line;
}

std::string_view nextword(std::string_view* text, std::string_view blanks) {
  const size_t start = text->find_first_not_of(blanks);
  if (start == std::string_view::npos) {
    *text = {};
    return {};
  }
  text->remove_prefix(start);
  const size_t end = std::min(text->find_first_of(blanks), text->size());
  const std::string_view word = text->substr(0, end);
  text->remove_prefix(end);
  return word;
}

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> result;
  for (std::string_view word; !(word = nextword(&line, " \t")).empty();) {
    result.emplace_back(word);
  }
  return result;
}

std::optional<unsigned long long> number(std::string_view text, int base) {
  unsigned long long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  // from_chars stops without an error at the first character that is no digit: "12kB" would pass
  // as 12 but for the comparison of stop with end.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool hex32(std::string_view text, uint32_t* value) {
  // Eight hex digits fill 32 bits at most, so the cast below loses nothing.
  const auto parsed = text.size() <= 8 ? number(text, 16) : std::nullopt;
  if (!parsed) return false;
  *value = static_cast<uint32_t>(*parsed);
  return true;
}

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  size_t first = 0, last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::string unescaped(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // After a backslash at the very end, substr starts at size(), which is allowed and yields no
    // digits.
    const auto code = path[i] == '\\' ? number(path.substr(i + 1, 3), 8) : std::nullopt;
    // Three octal digits.
    if (code && i + 3 < path.size()) {
      out += static_cast<char>(*code);
      i += 3;
    } else {
      out += path[i];
    }
  }
  return out;
}

std::string shellvalue(std::string_view text, const std::string& key) {
  for (const std::string_view line : splitlines(text)) {
    // The '=' is compared too, so that ID does not match ID_LIKE=.
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string_view value = trim(line.substr(key.size() + 1));
    // A lone quote is both front and back; without the size check, size() - 2 would wrap around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return "";
}

}  // namespace facts
