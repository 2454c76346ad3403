// Taking text apart: its lines, words and numbers, as the kernel's tables
// and the system's files write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace facts {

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
