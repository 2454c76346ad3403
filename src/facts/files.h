// Reading the kernel's and the system's text files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "facts/bytes.h"

namespace facts {

class Machine;  // facts/machine.h

// A file's bytes as they are read, handed on in runs of whole lines, so that a big
// table is never held whole; a last line without its line end is dropped,
// as the kernel ends every line of its tables, and so is a line of 64 KiB
// or more, which no table holds, from its start to its end.
Bytes linesof(Bytes lines);

// A kernel's table as it is read, checked for the form the kernel writes
// it in: its header line first, and a line end last. A table without the
// one, or cut short of the other, was not read whole. A table without a
// header ("") may be empty; one with a header never is.
class TableForm {
 public:
  explicit TableForm(std::string header) : header_(std::move(header)) {}
  // The pieces handed on as they come, watched on their way.
  Bytes watch(Bytes pieces);
  bool whole() const;

 private:
  std::string header_, start_;
  char last_ = '\n';
};

// The most that a file read whole can hold: a kernel's file under /proc or
// /sys some MiB on the biggest machines, any other (under /etc or /usr) a
// few KiB. A longer one is no such file, and tells nothing.
size_t wholebound(const std::string& path);

// The whole file at path on the machine, or nothing when it cannot be read
// or holds more than its bound, or is a kernel's that reads empty.
std::optional<std::string> readtext(const Machine& machine, const std::string& path);

// A kernel's table read whole, or nothing when it cannot be, or is not of
// the kernel's form (TableForm) with the header given.
std::optional<std::string> readtable(const Machine& machine, const std::string& path,
                                     const std::string& header);

// The first line of the file at path on the machine, trimmed; nothing when
// it cannot be read.
std::optional<std::string> firstline(const Machine& machine, const std::string& path);

}  // namespace facts
