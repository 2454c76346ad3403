// The real programs in a terminal, as a user runs them. Natively, one run
// takes the program's 14 seconds, the screen drawn as it goes; the others
// skip the pauses (NOSLEEP).
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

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
  return {{WINE, "wine", QELINFO_WINDOWS_EXE}, {"USER=" + user, "LOGNAME=" + user}, user};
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

TEST(Screen, NativeInATerminal) { checkterminalrun(nativewithpauses(), 24, 80); }

TEST(Screen, NativeInAWideTerminal) { checkterminalrun(native(), 50, 200); }

// The Windows tests skip where no Windows executable is given.
bool nowindowsexe() { return std::string(QELINFO_WINDOWS_EXE).empty(); }

// Wine 8 has no getmac: the command processor says so and the run goes on.
// The name mixes Latin accents, Greek and CJK, which no 8-bit code page
// holds together; in a UTF-8 terminal it shows as written.
TEST(Screen, WindowsExecutableInATerminal) {
  if (nowindowsexe()) GTEST_SKIP() << "no Windows executable given";
  Program program = windows("jürgen_José_Ωμέγα_漢字");
  program.environment.push_back("LC_ALL=C.UTF-8");
  checkterminalrun(program, 60, 80, "getmac");
}

TEST(Screen, WindowsExecutableGreetsTheLongestLoginNameWhole) {
  if (nowindowsexe()) GTEST_SKIP() << "no Windows executable given";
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

TEST(Screen, WindowsExecutableLeavesNothingOfALongNameBelowTheProgressText) {
  if (nowindowsexe()) GTEST_SKIP() << "no Windows executable given";
  const std::string name(256, 'q');
  checklongname(windows(name), name);
}

}  // namespace
