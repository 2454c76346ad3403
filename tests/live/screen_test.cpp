// The real program, run as a user runs it: in a terminal, and with its output
// sent to a file or a pipe. Natively, one run takes the program's 14 seconds,
// the screen drawn as it goes; the others skip the pauses (NOSLEEP).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "pty_screen.h"
#include "screen_texts.h"

namespace {

using namespace screentexts;

struct Program {
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  std::string user;
};

std::string loginname() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : "";
}

Program native() { return {{QELINFO_NATIVE}, {"LD_PRELOAD=" NOSLEEP}, loginname()}; }

Program nativewithpauses() { return {{QELINFO_NATIVE}, {}, loginname()}; }

// The Windows executable under Wine, which takes the login name from USER.
Program windows(const std::string& user) {
  return {{"wine", QELINFO_WINDOWS_EXE}, {"USER=" + user, "LOGNAME=" + user}, user};
}

// Runs the program in a terminal of the given size, answers the prompt with
// blank lines first and then a word, and checks the screen.
// Some line must hold mustshow, when given.
void checkterminalrun(const Program& program, int rows, int columns,
                      const std::string& mustshow = "") {
  PtyScreen screen(rows, columns);
  ASSERT_TRUE(screen.start(program.argv, program.environment));
  auto promptshown = [&] { return screen.row(screen.cursorrow()) == prompt; };
  ASSERT_TRUE(screen.waitfor(promptshown, 120))
      << "no prompt; cursor row: " << screen.row(screen.cursorrow());

  const std::vector<std::string> lines = screen.lines();
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[0], "");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[i + 1], " " + opening[i]) << "row " << i + 1;
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "  Hello dear,  " + program.user);
  EXPECT_EQ(lines[8], "");
  // The first tool's output follows the twelfth dot on the same row.
  const std::string dots = "  " + progress + std::string(12, '.');
  EXPECT_TRUE(lines[9].rfind(dots, 0) == 0 && lines[9][dots.size()] != '.') << lines[9];

  size_t at =
      lines.size() - static_cast<size_t>(screen.rows()) + static_cast<size_t>(screen.cursorrow());
  ASSERT_GE(at, 15u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[at - 5 + i], closing[i]) << "closing line " << i;
  EXPECT_EQ(lines[at - 2].size(), 63u);

  if (!mustshow.empty()) {
    bool shown = false;
    for (const std::string& line : lines) shown = shown || line.find(mustshow) != std::string::npos;
    EXPECT_TRUE(shown) << "nothing shows " << mustshow;
  }

  // Blank answers leave it waiting; a word ends the run.
  screen.type("\r");
  screen.type("   \r");
  screen.type("\t \t\r");
  screen.waitfor([] { return false; }, 0.5);
  EXPECT_TRUE(screen.running()) << "a blank line ended the run";
  screen.type("bye\r");
  ASSERT_TRUE(screen.waitexit(30)) << "the typed word did not end the run";
  EXPECT_EQ(screen.status(), 0);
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

TEST(Screen, NativeInATerminal) { checkterminalrun(nativewithpauses(), 24, 80); }

TEST(Screen, NativeInAWideTerminal) { checkterminalrun(native(), 50, 200); }

class WineScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(QELINFO_WINDOWS_EXE).empty()) GTEST_SKIP() << "no Windows executable given";
  }
};

// Wine 8 has no getmac: the command processor says so and the run goes on.
// The name mixes Latin accents, Greek and CJK, which no 8-bit code page
// holds together; in a UTF-8 terminal it shows as written.
TEST_F(WineScreen, WindowsExecutableInATerminal) {
  Program program = windows("jürgen_José_Ωμέγα_漢字");
  program.environment.push_back("LC_ALL=C.UTF-8");
  checkterminalrun(program, 60, 80, "getmac");
}

TEST_F(WineScreen, WindowsExecutableGreetsTheLongestLoginNameWhole) {
  checkterminalrun(windows(std::string(250, 'w') + "123456"), 60, 300);
}

// A login name longer than the rest of its row wraps onto the rows below
// the greeting. The progress text writes over part of it; from there on no
// piece of it is left at the end of a row.
void checklongname(const Program& program, const std::string& name) {
  PtyScreen screen(24, 80);
  ASSERT_TRUE(screen.start(program.argv, program.environment));
  ASSERT_TRUE(screen.waitfor([&] { return screen.row(screen.cursorrow()) == prompt; }, 120));
  const std::vector<std::string> lines = screen.lines();
  ASSERT_GE(lines.size(), 16u);
  // Columns 15 to 79 of row 7, then all of row 8, then row 9's first two.
  EXPECT_EQ(lines[7], "  Hello dear,  " + name.substr(0, 65));
  EXPECT_EQ(lines[8], name.substr(65, 80));
  const std::string dots = name.substr(145, 2) + progress + std::string(12, '.');
  EXPECT_TRUE(lines[9].rfind(dots, 0) == 0) << lines[9];
  EXPECT_EQ(lines[9].find('q', dots.size()), std::string::npos) << lines[9];
  for (size_t i = 10; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].find("qqq"), std::string::npos) << "row " << i << ": " << lines[i];
  }
  // Wine's console takes keys only once the read has started.
  screen.waitfor([] { return false; }, 0.5);
  screen.type("bye\r");
  ASSERT_TRUE(screen.waitexit(30));
}

TEST(Screen, NativeLeavesNothingOfALongNameBelowTheProgressText) {
  const std::string name(256, 'q');
  Program program = native();
  program.environment = {"LD_PRELOAD=" FAKELOGIN ":" NOSLEEP, "QELINFO_TEST_LOGIN=" + name};
  checklongname(program, name);
}

TEST_F(WineScreen, WindowsExecutableLeavesNothingOfALongNameBelowTheProgressText) {
  const std::string name(256, 'q');
  checklongname(windows(name), name);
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
