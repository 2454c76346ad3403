// The released programs beside the one this machine builds: the arm64
// program under qemu-user, and the portable program that the RPM and the
// tarball hold. Each gives the report that the Debian package's program
// gives, save what the processor alone decides and what changes from one
// moment to the next. The pauses are skipped, as the benchmark skips them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child.h"
#include "loopback.h"
#include "sametext.h"

namespace {

// Runs the program with standard input at its end and returns what it
// wrote.
std::string reportof(const std::vector<std::string>& argv) {
  Child child;
  child.argv = argv;
  const Ended ended = runchild(child);
  EXPECT_EQ(ended.status, 0) << argv[0];
  return ended.output;
}

// The report's lines up to the connection table, less those that change
// from one run to the next or with the processor (tests/release/momentary.txt,
// grep's patterns, each a line's beginning).
std::string steadylines(const std::string& report) {
  std::vector<std::string> momentary;
  std::ifstream patterns(MOMENTARY);
  for (std::string pattern; std::getline(patterns, pattern);) {
    if (pattern.rfind('^', 0) == 0) momentary.push_back(pattern.substr(1));
  }
  EXPECT_FALSE(momentary.empty()) << MOMENTARY;
  std::string lines;
  std::istringstream text(report);
  for (std::string line; std::getline(text, line) && line != "Active Connections";) {
    bool skip = false;
    for (const std::string& prefix : momentary) skip = skip || line.rfind(prefix, 0) == 0;
    if (!skip) lines += line + "\n";
  }
  return lines;
}

// Both runs list the connections held open across them.
void expectsamereports(const std::vector<std::string>& shared,
                       const std::vector<std::string>& other) {
  Loopback loopback;
  ASSERT_TRUE(loopback.listen(false));
  LoopbackConnection made;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(loopback.connect(false, &made));

  const std::string expected = reportof(shared);
  const std::string report = reportof(other);
  // Every heading of a whole run (tests/release/headings.txt, which the release
  // checks read too).
  std::ifstream headings(HEADINGS);
  int count = 0;
  for (std::string heading; std::getline(headings, heading); ++count) {
    for (const std::string* text : {&expected, &report}) {
      EXPECT_NE(text->find(heading), std::string::npos) << heading << " missing from\n" << *text;
    }
  }
  ASSERT_GT(count, 0) << HEADINGS;
  const std::string want = steadylines(expected), got = steadylines(report);
  EXPECT_GT(std::count(want.begin(), want.end(), '\n'), 40);
  EXPECT_TRUE(sametext(got, want));
  for (const std::string& text : {expected, report}) {
    for (const LoopbackConnection& c : loopback.connections) {
      const std::string row = c.clientend + std::string(23 - c.clientend.size(), ' ') + c.serverend;
      EXPECT_NE(text.find(row), std::string::npos) << row << " missing from\n" << text;
    }
  }
}

std::vector<std::string> native(const char* program) {
  return {"env", "LD_PRELOAD=" NOSLEEP, program};
}

TEST(Release, PortableProgramReportsAsTheSharedOne) {
  expectsamereports(native(QELINFO_NATIVE), native(QELINFO_PORTABLE));
}

// Under qemu-user the kernel's sock_diag cannot be had, so the arm64
// program's table comes from /proc/net/tcp.
TEST(Release, Arm64ProgramUnderQemuReportsAsTheNativeOne) {
  if (std::string(QELINFO_ARM64_BUILD).empty()) GTEST_SKIP() << "no arm64 build given";
  expectsamereports(native(QELINFO_NATIVE),
                    {"qemu-aarch64", "-E", "LD_PRELOAD=" QELINFO_ARM64_BUILD "/tests/libnosleep.so",
                     QELINFO_ARM64_BUILD "/qelinfo"});
}

// Under an address-space limit too small for it, the program may get no
// further than the loader (which ends with status 127), or start with too
// little memory for some reports or for any exception at all. From the
// first limit at which the loader runs, each run goes on to its end by
// itself, with status 0 or the loader's 127: none ends by a signal.
TEST(Release, NoRunEndsByASignalUnderAnyAddressSpaceLimit) {
  for (const char* program : {QELINFO_NATIVE, QELINFO_PORTABLE}) {
    bool loaded = false;
    int completed = 0;
    for (int kib = 512; kib <= 12288; kib += 64) {
      Child child;
      child.argv = {"sh", "-c", "ulimit -v " + std::to_string(kib) + " && exec \"$0\"", program};
      child.environment = {"LD_PRELOAD=" NOSLEEP};
      const Ended ended = runchild(child);
      loaded = loaded || ended.status == 127 || ended.status == 0;
      if (!loaded) continue;
      EXPECT_EQ(ended.signal, 0) << program << " under " << kib << " KiB:\n" << ended.output;
      EXPECT_TRUE(ended.status == 0 || ended.status == 127) << program << " under " << kib;
      if (ended.status == 0 && ended.output.find("Enter anykey to exit") != std::string::npos) {
        ++completed;
      }
    }
    EXPECT_TRUE(loaded) << program;
    EXPECT_GT(completed, 0) << program << " never reached its prompt";
  }
}

}  // namespace
