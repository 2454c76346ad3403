// The character type of a locale, taken for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class CharacterType {
 public:
  explicit CharacterType(const char* name) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    EXPECT_NE(std::setlocale(LC_CTYPE, name), nullptr) << name;
  }
  ~CharacterType() { std::setlocale(LC_CTYPE, saved_.c_str()); }

 private:
  std::string saved_;
};
