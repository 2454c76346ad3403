#include "facts/files.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "facts/machine.h"

namespace facts {

namespace {

// A line this long is no line of a table.
const size_t linebound = 65536;

// The lines of a text that ends with a line end, in runs, but for the long
// ones.
void shortlines(std::string_view text, const ByteSink& lines) {
  size_t run = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end - at >= linebound) {
      if (at > run) lines(text.substr(run, at - run));
      run = end + 1;
    }
    at = end + 1;
  }
  if (run < text.size()) lines(text.substr(run));
}

// A file of the kernel's, under /proc or /sys.
bool iskernels(const std::string& path) {
  return path.rfind("/proc/", 0) == 0 || path.rfind("/sys/", 0) == 0;
}

}  // namespace

ByteSink linesof(ByteSink lines) {
  return [lines = std::move(lines), held = std::string(),
          dropping = false](std::string_view piece) mutable {
    if (dropping) {
      const size_t end = piece.find('\n');
      if (end == std::string_view::npos) return;
      dropping = false;
      piece.remove_prefix(end + 1);
    }
    const size_t last = piece.rfind('\n');
    if (last == std::string_view::npos) {
      held.append(piece);
    } else {
      held.append(piece.substr(0, last + 1));
      shortlines(held, lines);
      held.assign(piece.substr(last + 1));
    }
    // The rest of a line too long to be a table's is dropped as it comes.
    if (held.size() >= linebound) {
      held.clear();
      dropping = true;
    }
  };
}

size_t wholebound(const std::string& path) { return iskernels(path) ? 16 << 20 : 64 << 10; }

std::optional<std::string> readtext(const Machine& machine, const std::string& path) {
  std::string text;
  if (!machine.readpieces(path, wholebound(path),
                          [&text](std::string_view piece) { text.append(piece); })) {
    return std::nullopt;
  }
  // The kernel writes at least a line end in each of its files: one that
  // reads empty was not read.
  if (text.empty() && iskernels(path)) return std::nullopt;
  return text;
}

ByteSink TableForm::watch(ByteSink pieces) {
  return [this, pieces = std::move(pieces)](std::string_view piece) {
    if (start_.size() < header_.size()) {
      start_.append(piece.substr(0, header_.size() - start_.size()));
    }
    if (!piece.empty()) last_ = piece.back();
    pieces(piece);
  };
}

bool TableForm::whole() const { return start_ == header_ && last_ == '\n'; }

std::optional<std::string> readtable(const Machine& machine, const std::string& path,
                                     const std::string& header) {
  std::string text;
  TableForm form(header);
  if (!machine.readpieces(path, wholebound(path),
                          form.watch([&text](std::string_view piece) { text.append(piece); })) ||
      !form.whole()) {
    return std::nullopt;
  }
  return text;
}

std::optional<std::string> firstline(const Machine& machine, const std::string& path) {
  const auto text = readtext(machine, path);
  if (!text) return std::nullopt;
  return std::string(trim(std::string_view(*text).substr(0, text->find('\n'))));
}

std::vector<std::string_view> splitlines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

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
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool hex32(std::string_view text, uint32_t* value) {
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
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string_view value = trim(line.substr(key.size() + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return "";
}

}  // namespace facts
