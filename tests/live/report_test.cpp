// The real program with its output sent to a file or a pipe, the pauses
// skipped (NOSLEEP).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "child.h"
#include "screen_texts.h"

namespace {

using namespace screentexts;

std::string loginname() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

// Runs the program with standard input from /dev/null and its output to
// the given file descriptor; returns its exit status.
int runredirected(const std::string& program, int out) {
  Child child;
  child.argv = {program};
  child.environment = {"LD_PRELOAD=" NOSLEEP};
  child.outputfd = out;
  return runchild(child).status;
}

TEST(Report, NativeToAFileIsPlainTextInOrder) {
  const std::string path = "report-native.txt";
  const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(out, 0);
  EXPECT_EQ(runredirected(QELINFO_NATIVE, out), 0);
  close(out);
  std::ifstream in(path);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string report = buffer.str();

  EXPECT_EQ(report.find('\x1b'), std::string::npos);
  const std::string head =
      joined(opening) + "Hello dear,\n" + loginname() + "\n" + progress + std::string(12, '.');
  EXPECT_TRUE(report.rfind(head, 0) == 0) << report.substr(0, 600);
  size_t at = head.size();
  for (const char* heading : {"\nHost Name:", "\nLinux IP Configuration\n", "\nPhysical Address ",
                              "\nActive Connections\n"}) {
    const size_t found = report.find(heading, at);
    EXPECT_NE(found, std::string::npos) << heading << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
  const std::string tail = joined(closing) + prompt;
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(report.substr(report.size() - tail.size()), tail);
}

// The login name shows as the user's locale shows it: a UTF-8 name as it is
// under C.UTF-8, and under C, where its bytes make no character, escaped.
TEST(Report, NativeGreetsInTheUsersCharacterType) {
  const struct {
    const char* locale;
    std::string greeted;
  } cases[] = {{"LC_ALL=C.UTF-8", "jos\xc3\xa9"}, {"LC_ALL=C", "jos\\xc3\\xa9"}};
  for (const auto& c : cases) {
    Child child;
    child.argv = {QELINFO_NATIVE};
    child.environment = {"LD_PRELOAD=" FAKELOGIN ":" NOSLEEP, "QELINFO_TEST_LOGIN=jos\xc3\xa9",
                         c.locale};
    const Ended ended = runchild(child);
    EXPECT_EQ(ended.status, 0) << c.locale;
    EXPECT_NE(ended.output.find("Hello dear,\n" + c.greeted + "\n"), std::string::npos)
        << c.locale << ": " << ended.output.substr(0, 600);
  }
}

TEST(Report, NativeIntoAClosedPipeStillExitsZero) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  EXPECT_EQ(runredirected(QELINFO_NATIVE, ends[1]), 0);
  close(ends[1]);
}

}  // namespace
