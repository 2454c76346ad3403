// The word read at the exit prompt, and where the read leaves the input.
#include "prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>

namespace {

struct WordCase {
  const char* name;
  std::string input;
  std::string word;
  std::string rest;
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

std::string restof(std::istream& in) {
  std::ostringstream rest;
  rest << in.rdbuf();
  return rest.str();
}

class Prompt : public ::testing::TestWithParam<WordCase> {};

// Blanks, tabs and line ends before the word are skipped; the word ends at
// the next of them or at the end of input. A word longer than 256
// characters loses its end, which is still read.
TEST_P(Prompt, KeepsTheFirstWordAndStopsAfterIt) {
  const WordCase& c = GetParam();
  std::istringstream in(c.input);
  std::string word;
  readword(in, word);
  EXPECT_EQ(word, c.word);
  EXPECT_EQ(restof(in), c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Words, Prompt,
    ::testing::Values(WordCase{"AfterBlankLines", "\n\n   \n\t \t\nbye\nmore\n", "bye", "\nmore\n"},
                      WordCase{"FirstOfTwoWords", " \tquit now\n", "quit", " now\n"},
                      WordCase{"WithoutLineEnd", "x", "x", ""}, WordCase{"EmptyInput", "", "", ""},
                      WordCase{"OnlyBlanksThenEnd", "\n \n\t\n", "", ""},
                      WordCase{"TheLongestWord", std::string(256, 'w') + "\n",
                               std::string(256, 'w'), "\n"},
                      WordCase{"OneLongerThanTheLongest", std::string(257, 'w') + " x\n",
                               std::string(256, 'w'), " x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream of a word of size characters, then the text after it, that
// holds only a small piece of the word at a time.
class EndlessWord : public std::streambuf {
 public:
  EndlessWord(size_t size, std::string after) : left_(size), after_(std::move(after)) {}

 protected:
  int_type underflow() override {
    if (left_ > 0) {
      const size_t n = std::min(left_, piece_.size());
      left_ -= n;
      setg(&piece_[0], &piece_[0], &piece_[0] + n);
    } else if (!ended_) {
      ended_ = true;
      setg(&after_[0], &after_[0], &after_[0] + after_.size());
    } else {
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  size_t left_;
  std::string after_;
  std::string piece_ = std::string(4096, 'w');
  bool ended_ = false;
};

TEST_F(Prompt, KeepsABoundedPrefixOfAnEndlessWord) {
  EndlessWord word(1 << 20, " next\n");
  std::istream in(&word);
  std::string kept;
  readword(in, kept);
  EXPECT_EQ(kept, std::string(256, 'w'));
  EXPECT_EQ(restof(in), " next\n");
}

}  // namespace
