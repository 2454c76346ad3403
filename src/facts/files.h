// Reading the kernel's and the system's text files, and small helpers for
// taking their lines and words apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "facts/bytesink.h"

namespace facts {

class Machine;  // facts/machine.h

// A file's bytes as they are read, handed on in runs of whole lines, so that a big
// table is never held whole; a last line without its line end is dropped,
// as the kernel ends every line of its tables, and so is a line of 64 KiB
// or more, which no table holds, from its start to its end.
ByteSink linesof(ByteSink lines);

// A kernel's table as it is read, checked for the form the kernel writes
// it in: its header line first, and a line end last. A table without the
// one, or cut short of the other, was not read whole. A table without a
// header ("") may be empty; one with a header never is.
class TableForm {
 public:
  explicit TableForm(std::string header) : header_(std::move(header)) {}
  // The pieces handed on as they come, watched on their way.
  ByteSink watch(ByteSink pieces);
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

// The lines of a text, as getline gives them, as views into it.
std::vector<std::string_view> splitlines(std::string_view text);

// The first line of the text, without its end, taken off the text: a
// line at a time, with no list of them.
std::string_view nextline(std::string_view* text);

// The next word of the text, up to any of the blanks, taken off its front;
// empty when only blanks are left.
std::string_view nextword(std::string_view* text, std::string_view blanks = " \t");

// The words of a line of the kernel's tables, between the blanks and tabs
// that it separates fields with, as views into them. Other white space is
// part of a word: a path may hold a carriage return, which the kernel does
// not escape.
std::vector<std::string_view> words(std::string_view line);

// The whole text as a number without a sign in the base; nothing when it is
// no such number or too large to hold.
std::optional<unsigned long long> number(std::string_view text, int base = 10);

// Up to eight hex digits, as the kernel's network tables write their
// fields, as a 32-bit number; false for any other text.
bool hex32(std::string_view text, uint32_t* value);

// The text without the blanks and line ends at its ends, as a view into it.
std::string_view trim(std::string_view text);

// The value of a KEY=value line in a shell-like settings file, such as
// os-release, without its quotes; "" when no line sets it.
std::string shellvalue(std::string_view text, const std::string& key);

// A path as the kernel's tables write it, with octal escapes such as \040
// for a blank, written plainly.
std::string unescaped(std::string_view path);

}  // namespace facts
