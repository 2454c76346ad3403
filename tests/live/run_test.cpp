// The run end to end, through the fake platform layer: qelinfo_fake is the
// real program linked with tests/fake_platform.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "screen_texts.h"

namespace {

using namespace screentexts;

// Written out, not taken from commands.h, so that a change to the command
// lines there shows here.
const char* const tools[] = {
    "c:\\Windows\\System32\\systeminfo",
    "c:\\Windows\\System32\\ipconfig",
    "c:\\Windows\\System32\\getmac",
    "c:\\Windows\\System32\\netstat",
};

struct Fake {
  std::string user = "tester";
  bool lookupfails = false;
  std::string failing;  // A command line that fails.
  std::string arguments;
  std::string input = "bye\n";
  int late = 0;  // Milliseconds that each pause wakes late.
};

struct Result {
  int status;
  std::string output;
};

void setenvironment(const std::string& name, const std::string& value) {
  // putenv keeps the pointer, so each setting gets storage of its own.
  static std::vector<std::string*> keep;
  keep.push_back(new std::string(name + "=" + value));
  putenv(&(*keep.back())[0]);
}

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // The Windows build ends its lines with CR LF in a file.
  std::string s = text.str(), plain;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' || i + 1 >= s.size() || s[i + 1] != '\n') plain += s[i];
  }
  return plain;
}

// A file name of this test's own, so that tests can run side by side.
std::string stem() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("fake-") + info->test_suite_name() + "-" + info->name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

Result runfake(const Fake& fake) {
  const std::string stem = ::stem();
  std::ofstream(stem + ".in", std::ios::binary) << fake.input;
  setenvironment("QELINFO_FAKE_USER", fake.user);
  setenvironment("QELINFO_FAKE_LOOKUP", fake.lookupfails ? "fail" : "ok");
  setenvironment("QELINFO_FAKE_FAIL", fake.failing);
  setenvironment("QELINFO_FAKE_LATE", std::to_string(fake.late));
  const std::string limit =
      ADDRESS_SPACE_KIB > 0 ? "ulimit -v " + std::to_string(ADDRESS_SPACE_KIB) + "; " : "";
  const std::string line =
      limit + FAKE_PROGRAM + " " + fake.arguments + " < " + stem + ".in > " + stem + ".out 2>&1";
  const int status = std::system(line.c_str());
  return {status, readfile(stem + ".out")};
}

// What a whole run shows through the fake layer, which ends with where the
// run left its input.
std::string transcript(const std::string& name, const std::string& rest,
                       const std::string& failing = "") {
  std::string t = "[start][run CLS]";
  for (int row = 1; row <= 5; ++row)
    t += "[at 1," + std::to_string(row) + "]" + opening[row - 1] + "\n";
  t += "[username 257]";
  t += "[at 2,7]Hello dear,\n[at 15,7]" + name + "\n";
  t += "[at 2,9]" + progress;
  // Each pause ends on its mark, counted from the progress text: the dots at
  // 1-4, 6-9 and 11-14 s, with a pause of their own at 5 and 10 s.
  t += "[sleep until 1000].[sleep until 2000].[sleep until 3000].[sleep until 4000]."
       "[sleep until 5000]"
       "[sleep until 6000].[sleep until 7000].[sleep until 8000].[sleep until 9000]."
       "[sleep until 10000]"
       "[sleep until 11000].[sleep until 12000].[sleep until 13000].[sleep until 14000].";
  // Then the rows below are cleared, and the first tool follows the last dot.
  t += "[clear below]";
  for (const char* tool : tools) {
    t += std::string("[run ") + tool + "]";
    if (failing == tool) t += "[not found]";
  }
  t += joined(closing) + prompt + "[exit before \"" + rest + "\"]";
  return t;
}

struct RunCase {
  const char* name;
  Fake fake;
  std::string greeted = "tester";  // The name that the greeting shows.
  std::string rest = "\n";         // What the word's read leaves of the input.
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

Fake fakewith(const std::function<void(Fake*)>& change) {
  Fake fake;
  change(&fake);
  return fake;
}

Fake typing(const std::string& input) {
  return fakewith([&input](Fake* f) { f->input = input; });
}

class Run : public ::testing::TestWithParam<RunCase> {};

// The whole order, and with it the flushing: the fake's records reach the
// output at once, so any text not flushed before a pause, a command or the
// read would appear after the record instead of before it. Whatever the
// platform does, the run goes through every step and exits 0. The read at
// the prompt takes the first word: blank lines do not end the wait, and the
// end of input does.
TEST_P(Run, FollowsTheStepsInOrderAndExitsZero) {
  const RunCase& c = GetParam();
  const Result result = runfake(c.fake);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, transcript(c.greeted, c.rest, c.fake.failing));
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, Run,
    ::testing::Values(
        RunCase{"AsExpected", Fake()},
        // A late wake-up does not move the marks that follow it.
        RunCase{"WakingLate", fakewith([](Fake* f) { f->late = 300; })},
        RunCase{"WithArguments", fakewith([](Fake* f) { f->arguments = "--help extra 42"; })},
        RunCase{"LookupFails", fakewith([](Fake* f) { f->lookupfails = true; }), ""},
        RunCase{"LongestName",
                fakewith([](Fake* f) { f->user = std::string(250, 'n') + "abcdef"; }),
                std::string(250, 'n') + "abcdef"},
        RunCase{"SystemInfoFails", fakewith([](Fake* f) { f->failing = tools[0]; })},
        RunCase{"IpConfigFails", fakewith([](Fake* f) { f->failing = tools[1]; })},
        RunCase{"GetMacFails", fakewith([](Fake* f) { f->failing = tools[2]; })},
        RunCase{"NetStatFails", fakewith([](Fake* f) { f->failing = tools[3]; })},
        RunCase{"AfterBlankLines", typing("\n\n   \n\t \t\nbye\nmore\n"), "tester", "\nmore\n"},
        RunCase{"FirstOfTwoWords", typing(" \tquit now\n"), "tester", " now\n"},
        RunCase{"WithoutLineEnd", typing("x"), "tester", ""},
        RunCase{"EmptyInput", typing(""), "tester", ""},
        RunCase{"OnlyBlanksThenEnd", typing("\n \n\t\n"), "tester", ""},
        // The read goes on to the end of a word longer than it keeps.
        RunCase{"OneLongerThanTheLongest", typing(std::string(257, 'w') + " x\n"), "tester",
                " x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Run, BannerLinesAreSixtyFourWideAndTheClosingCreditSixtyThree) {
  // A word without a line end, so that the last line is the prompt's.
  const std::string output = runfake(typing("bye")).output;
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 12u);
  // Opening lines carry a placement record; the closing banner follows the
  // last command's record on its first line.
  for (int i = 0; i < 5; ++i) {
    const std::string opening = lines[i].substr(lines[i].rfind(']') + 1);
    EXPECT_EQ(opening.size(), 64u) << opening;
  }
  // The closing banner's five lines stand above the prompt.
  const size_t close = lines.size() - 6;
  EXPECT_EQ(lines[close].substr(lines[close].size() - 64), rule);
  for (size_t i = close + 1; i < close + 4; ++i) {
    EXPECT_EQ(lines[i].size(), i == close + 3 ? 63u : 64u) << lines[i];
  }
  const std::string opencredit = lines[3].substr(lines[3].rfind(']') + 1);
  EXPECT_EQ(opencredit.substr(0, 59) + opencredit.substr(60), lines[close + 3]);
  EXPECT_EQ(opencredit[59], ' ');
}

// A word of 100 MB, as from /dev/zero, is read to its end at the blank that
// follows. Natively the run has far less address space than the word would
// take, so a read that holds it whole fails part way, and the input is left
// inside the word.
TEST_F(Run, ReadsAnEndlessWordToItsEnd) {
  Fake fake;
  const std::string after = " next\n";
  fake.input = std::string(100 << 20, 'w') + after;
  const Result result = runfake(fake);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.output, transcript("tester", after));
}

}  // namespace
