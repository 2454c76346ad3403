// The POSIX platform layer on its own: what it writes, and when it refuses.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <stdexcept>
#include <string>

#include "commands.h"
#include "platform.h"

// The lookup of an account as the C library makes it, but where a test sets
// QELINFO_TEST_ENTRY: an entry that needs that many bytes of room, ERANGE
// for any less, as for an account database whose line never ends.
extern "C" int getpwuid_r(uid_t uid, passwd* entry, char* buffer, size_t size, passwd** result) {
  const char* needs = std::getenv("QELINFO_TEST_ENTRY");
  if (needs == nullptr) {
    using Lookup = int (*)(uid_t, passwd*, char*, size_t, passwd**);
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getpwuid_r"));
    return real(uid, entry, buffer, size, result);
  }
  *result = nullptr;
  if (size < std::strtoull(needs, nullptr, 10)) return ERANGE;
  std::strcpy(buffer, "far");
  *entry = passwd{};
  entry->pw_name = buffer;
  *result = entry;
  return 0;
}

namespace {

// What the layer writes to a terminal depends on TERM, so the tests set it.
const bool termset = setenv("TERM", "xterm", 1) == 0;

// Points a file descriptor somewhere else for the length of a test.
class Redirect {
 public:
  Redirect(int fd, int to) : fd_(fd), saved_(dup(fd)) {
    std::cout.flush();
    dup2(to, fd);
  }
  ~Redirect() {
    std::cout.flush();
    dup2(saved_, fd_);
    close(saved_);
  }

 private:
  int fd_, saved_;
};

std::string readall(int fd) {
  std::string text;
  char buffer[4096];
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, 50) > 0) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  return text;
}

// Runs body with standard output (or error) sent into a temporary file,
// which holds all it writes however busy the machine's tables, where a pipe
// would fill and stop it; returns what it wrote.
template <typename Body>
std::string captured(int fd, Body body) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  if (file == nullptr) return "";
  {
    Redirect redirect(fd, fileno(file));
    body();
  }
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    text.append(buffer, got);
  }
  std::fclose(file);
  return text;
}

TEST(PlatformPosix, PlacesTheCursorOnlyInsideATerminal) {
  ASSERT_TRUE(termset);
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  {
    Redirect redirect(STDOUT_FILENO, slave);
    EXPECT_TRUE(platform::setcursorposition(COORD{15, 7}));
    EXPECT_TRUE(platform::setcursorposition(COORD{79, 23}));
    EXPECT_FALSE(platform::setcursorposition(COORD{80, 5}));
    EXPECT_FALSE(platform::setcursorposition(COORD{5, 24}));
    EXPECT_FALSE(platform::setcursorposition(COORD{-1, 0}));
  }
  EXPECT_EQ(readall(master), "\x1b[8;16H\x1b[24;80H");
  close(slave);
  close(master);

  const std::string piped = captured(STDOUT_FILENO, [] {
    EXPECT_FALSE(platform::setcursorposition(COORD{1, 1}));
    EXPECT_EQ(platform::run(commands::clearscreen), 0);
  });
  EXPECT_EQ(piped, "");
}

// A terminal of size 0x0 (a serial console) is placed in as a console is;
// one with TERM=dumb shows escape sequences as text, so it gets none.
TEST(PlatformPosix, TerminalsThatTellLittle) {
  const struct {
    const char* term;
    const char* written;
  } cases[] = {{"vt100", "\x1b[8;16H\x1b[201;301H\x1b[H\x1b[2J\x1b[3J"}, {"dumb", ""}};
  for (const auto& c : cases) {
    setenv("TERM", c.term, 1);
    int master = -1, slave = -1;
    winsize unknown{};
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &unknown), 0);
    {
      Redirect redirect(STDOUT_FILENO, slave);
      EXPECT_EQ(platform::setcursorposition(COORD{15, 7}), *c.written != '\0') << c.term;
      platform::setcursorposition(COORD{300, 200});
      platform::run(commands::clearscreen);
    }
    EXPECT_EQ(readall(master), c.written) << c.term;
    close(slave);
    close(master);
  }
  setenv("TERM", "xterm", 1);
}

TEST(PlatformPosix, ClearsATerminalWithItsScrollback) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    Redirect redirect(STDOUT_FILENO, slave);
    EXPECT_EQ(platform::run(commands::clearscreen), 0);
  }
  EXPECT_EQ(readall(master), "\x1b[H\x1b[2J\x1b[3J");
  close(slave);
  close(master);
}

TEST(PlatformPosix, LooksUpTheEffectiveUsersName) {
  const std::string expected = getpwuid(geteuid())->pw_name;
  char buffer[257];
  std::memset(buffer, 'x', sizeof buffer);
  unsigned long size = 257;
  ASSERT_TRUE(platform::username(buffer, &size));
  EXPECT_EQ(std::string(buffer), expected);
  EXPECT_EQ(size, expected.size() + 1);

  // A name that exactly fits, with its terminator, is taken.
  std::memset(buffer, 'x', sizeof buffer);
  size = static_cast<unsigned long>(expected.size() + 1);
  ASSERT_TRUE(platform::username(buffer, &size));
  EXPECT_EQ(std::string(buffer), expected);

  // A name that does not fit fails and leaves the buffer alone.
  std::memset(buffer, 'x', sizeof buffer);
  size = static_cast<unsigned long>(expected.size());
  EXPECT_FALSE(platform::username(buffer, &size));
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'x'));
}

// An entry that asks for ever more room, as one of an account database
// whose line never ends, is looked up in bounded room: a few hundred KiB,
// no more. One that fits is taken.
TEST(PlatformPosix, LooksUpTheNameInBoundedRoom) {
  const struct {
    const char* needs;
    bool found;
  } cases[] = {{"65536", true}, {"262144", true}, {"1048576", false}, {"4194304", false}};
  for (const auto& c : cases) {
    ASSERT_EQ(setenv("QELINFO_TEST_ENTRY", c.needs, 1), 0);
    char buffer[257] = {};
    unsigned long size = sizeof buffer;
    EXPECT_EQ(platform::username(buffer, &size), c.found) << c.needs;
    EXPECT_EQ(std::string(buffer), c.found ? "far" : "") << c.needs;
  }
  unsetenv("QELINFO_TEST_ENTRY");
}

// The account database may hold any bytes; none of them reach the
// terminal raw.
TEST(PlatformPosix, WritesTheLoginNameAsVisibleText) {
  const std::string shown = captured(STDOUT_FILENO, [] {
    platform::writeusername("\x1b]0;x\x07root\x1b[2J");
    std::cout << std::flush;
  });
  EXPECT_EQ(shown, "\\x1b]0;x\\x07root\\x1b[2J");
}

TEST(PlatformPosix, AnswersTheToolsAndNamesAnUnknownCommand) {
  platform::start();
  const std::string report =
      captured(STDOUT_FILENO, [] { EXPECT_EQ(platform::run(commands::netstat), 0); });
  EXPECT_NE(report.find("Active Connections"), std::string::npos) << report;

  int status = 0;
  const std::string error = captured(STDERR_FILENO, [&] { status = platform::run("c:\\nope"); });
  EXPECT_NE(status, 0);
  EXPECT_EQ(error, "'c:\\nope' is not recognized as a command.\n");
}

// Standard input, output or error, each closed alone by whoever started
// the run, is open on /dev/null once the run has started: each on its own,
// not only because another is.
TEST(PlatformPosix, StartOpensEachClosedStandardDescriptorOnDevNull) {
  struct stat null {};
  ASSERT_EQ(stat("/dev/null", &null), 0);
  for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(standard);
      platform::start();
      struct stat opened {};
      _exit(fstat(standard, &opened) == 0 && S_ISCHR(opened.st_mode) &&
                    opened.st_rdev == null.st_rdev
                ? 0
                : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "closed " << standard;
  }
}

extern "C" void onalarm(int) {}

TEST(PlatformPosix, SleepsUntilTheMomentThroughASignal) {
  struct sigaction action {};
  action.sa_handler = onalarm;  // Without SA_RESTART, the signal interrupts the pause.
  sigaction(SIGALRM, &action, nullptr);
  itimerval timer{};
  timer.it_value.tv_usec = 20000;
  setitimer(ITIMER_REAL, &timer, nullptr);
  const long long moment = platform::now() + 150000;
  platform::sleepuntil(moment);
  EXPECT_GE(platform::now(), moment);
  signal(SIGALRM, SIG_DFL);
}

// A pause that every wake-up cuts with a signal gives up after a bounded
// number of them, as a read does, instead of trying again for ever; the
// moment here is an hour away.
TEST(PlatformPosix, APauseCutWithoutEndGivesUp) {
  const pid_t pid = fork();
  if (pid == 0) {
    struct sigaction action {};
    action.sa_handler = onalarm;
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_usec = timer.it_interval.tv_usec = 200;
    setitimer(ITIMER_REAL, &timer, nullptr);
    platform::sleepuntil(platform::now() + 3600LL * 1000000);
    _exit(0);
  }
  int status = 0;
  pid_t ended = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < until) {
    usleep(10000);
  }
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(ended == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the pause went on for 20 seconds under the signals";
}

// Where memory runs out outside a report, or so far that no exception can
// be made, the run ends with status 0: what it had written but not yet sent
// goes out, and a note says why it ends. Any other reason to terminate is
// left to the runtime.
TEST(PlatformPosix, RunningOutOfMemoryEndsTheRunWithWhatItWrote) {
  const struct {
    const char* name;
    void (*end)();
    int status;  // -1: ended by SIGABRT.
  } cases[] = {
      {"no exception", [] { std::terminate(); }, 0},
      {"bad_alloc", [] { throw std::bad_alloc(); }, 0},
      {"another exception", [] { throw std::runtime_error("other"); }, -1},
  };
  const std::string note = "\nThe rest of this run is unavailable: out of memory.\n";
  for (const auto& c : cases) {
    int status = 0;
    const std::string text = captured(STDOUT_FILENO, [&] {
      const pid_t pid = fork();
      if (pid == 0) {
        platform::start();
        std::cout << "written so far";
        // Out of the test's hands, as out of main.
        [&]() noexcept { c.end(); }();
        _exit(3);
      }
      waitpid(pid, &status, 0);
    });
    if (c.status < 0) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << c.name;
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << c.name;
    EXPECT_EQ(text, "written so far" + note) << c.name;
  }
}

}  // namespace
