// The live machine's answers where the test makes what it asks: a file
// swapped under a read, a root of the test's own, the process's locale
// settings, descriptors that land on the standard ones.
#include "facts/live/livemachine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/stat.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "child.h"
#include "facts/live/descriptor.h"
#include "swappedopen.h"

namespace facts {
namespace {

// A file swapped for a FIFO between the look at its path and its open, as
// another process can do: the look at what was opened refuses it, and the
// read fails, rather than read the FIFO as an empty file.
TEST(LiveMachine, AFileSwappedForAFIFOBeforeItsOpenIsNotRead) {
  char directory[] = "/tmp/qelinfo-swap-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/hostname";
  const std::string fifo = std::string(directory) + "/fifo";
  std::ofstream(file) << "host\n";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const LiveMachine machine(directory);
  const auto read = [&](std::string* text) {
    return machine.readpieces("/hostname", unbounded,
                              [&](std::string_view piece) { text->append(piece); });
  };
  std::string before, after;
  const bool readbefore = read(&before);
  bool swapped = false;
  beforeopen(file, [&] { swapped = rename(fifo.c_str(), file.c_str()) == 0; });
  const bool readafter = read(&after);
  unlink(file.c_str());
  rmdir(directory);
  EXPECT_TRUE(readbefore);
  EXPECT_EQ(before, "host\n");
  ASSERT_TRUE(swapped);
  EXPECT_FALSE(readafter) << "read \"" << after << "\" from the FIFO";
}

// The live root read as a run reads it (root ""), in a child whose root is
// an overlay on a tmpfs, as a container's is: the overlay is not a file
// system in memory, and it keeps its folders' births, so the install date
// is its root directory's birth.
TEST(LiveMachine, InstallDateOfARootOfTheTestsOwn) {
  if (geteuid() != 0) GTEST_SKIP() << "a root of the test's own making needs root";
  char directory[] = "/tmp/qelinfo-overlay-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string top = directory;
  const BodyEnded ended = inchild([&top](std::string* text) {
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", top.c_str(), "tmpfs", 0, nullptr) != 0) {
      return 2;
    }
    for (const char* part : {"/lower", "/upper", "/work", "/root"}) {
      if (mkdir((top + part).c_str(), 0755) != 0) return 2;
    }
    const std::string options =
        "lowerdir=" + top + "/lower,upperdir=" + top + "/upper,workdir=" + top + "/work";
    if (mount("overlay", (top + "/root").c_str(), "overlay", 0, options.c_str()) != 0) return 4;
    if (chroot((top + "/root").c_str()) != 0 || chdir("/") != 0) return 2;
    struct statx info {};
    const bool born = syscall(SYS_statx, AT_FDCWD, "/", 0, STATX_BTIME, &info) == 0 &&
                      (info.stx_mask & STATX_BTIME) != 0 && info.stx_btime.tv_sec != 0;
    if (!born) return 3;
    const auto read = LiveMachine().rootbirth();
    *text = (read ? std::to_string(*read) : std::string("none")) + " " +
            std::to_string(info.stx_btime.tv_sec);
    return 0;
  });
  rmdir(directory);
  if (ended.status == 2) GTEST_SKIP() << "no root of the test's own could be made here";
  if (ended.status == 3) GTEST_SKIP() << "this kernel's overlay on tmpfs keeps no birth times";
  if (ended.status == 4) GTEST_SKIP() << "this kernel mounts no overlay";
  ASSERT_EQ(ended.status, 0);
  const size_t blank = ended.text.find(' ');
  EXPECT_EQ(ended.text.substr(0, blank), ended.text.substr(blank + 1))
      << "the root's birth as read, then the kernel's";
}

// The locale of dates is LC_ALL's, else LC_TIME's, else LANG's: the first
// of them set and not empty.
TEST(LiveMachine, TheDatesLocaleIsLCALLsThenLCTIMEsThenLANGs) {
  const struct {
    const char *all, *time, *lang, *taken;
  } cases[] = {
      {"de_DE.UTF-8", "en_GB.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"},
      {"", "en_GB.UTF-8", "ja_JP.UTF-8", "en_GB.UTF-8"},
      {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", "en_GB.UTF-8"},
      {"", "", "ja_JP.UTF-8", "ja_JP.UTF-8"},
      {nullptr, nullptr, nullptr, "none"},
  };
  for (const auto& c : cases) {
    const BodyEnded ended = inchild([&c](std::string* text) {
      const char* const names[] = {"LC_ALL", "LC_TIME", "LANG"};
      const char* const values[] = {c.all, c.time, c.lang};
      for (int i = 0; i < 3; ++i) {
        if (values[i] == nullptr ? unsetenv(names[i]) != 0 : setenv(names[i], values[i], 1) != 0) {
          return 2;
        }
      }
      const Environment environment = readenvironment();
      *text = environment.timelocale != nullptr ? environment.timelocale : "none";
      return 0;
    });
    ASSERT_EQ(ended.status, 0);
    EXPECT_EQ(ended.text, c.taken) << "LC_ALL " << (c.all ? c.all : "unset") << ", LC_TIME "
                                   << (c.time ? c.time : "unset");
  }
}

// A descriptor of the run's own that lands on standard input, output or
// error, each closed alone, is moved above them, and the standard one is
// left closed.
TEST(LiveMachine, ADescriptorOfItsOwnNeverStaysOnAStandardOne) {
  for (int standard = STDIN_FILENO; standard <= STDERR_FILENO; ++standard) {
    const BodyEnded ended = inchild([standard](std::string* text) {
      close(standard);
      const Descriptor held(open("/dev/null", O_RDONLY | O_CLOEXEC));
      const bool left = fcntl(standard, F_GETFD) == -1;
      *text = std::to_string(held.get()) + (left ? " closed" : " open");
      return held.valid() ? 0 : 2;
    });
    ASSERT_EQ(ended.status, 0) << standard;
    EXPECT_GT(std::atoi(ended.text.c_str()), STDERR_FILENO) << standard << ": " << ended.text;
    EXPECT_NE(ended.text.find(" closed"), std::string::npos) << standard << ": " << ended.text;
  }
}

}  // namespace
}  // namespace facts
