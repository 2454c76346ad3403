#include "facts/files.h"

#include <algorithm>
#include <memory>

#include "facts/machine.h"
#include "facts/textparts.h"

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
  auto text = machine.readbytes(path, wholebound(path));
  // The kernel writes at least a line end in each of its files: one that
  // reads empty was not read.
  if (text && text->empty() && iskernels(path)) return std::nullopt;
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

}  // namespace facts
