// The program under the limits that administrators and sandboxes set (ulimit,
// prlimit, systemd's Limit*=): file size, stack and open descriptors. Under
// any of them the run ends with status 0, never by a signal: the glibc
// program, and the static one that make test's release builds. The pauses
// are skipped by a launcher, since a static program loads no shim.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "child.h"

namespace {

const std::string prompt = "Enter anykey to exit";

// The program run by prlimit with the one limit given, such as
// "--stack=16384"; its output to the file, or else collected. In a network
// namespace of its own, the run shows the same wherever and whenever it
// runs: no other test's connections come or go in it.
Ended limited(const std::string& program, const std::string& limit, const std::string& file = "",
              bool ownnetwork = false) {
  Child child;
  child.argv = {NOPAUSE, "prlimit", limit, "--", program};
  if (ownnetwork) {
    // Without root, a user namespace lets the run make its own.
    const std::vector<std::string> unshare =
        geteuid() == 0 ? std::vector<std::string>{"unshare", "--net"}
                       : std::vector<std::string>{"unshare", "--map-root-user", "--net"};
    child.argv.insert(child.argv.begin(), unshare.begin(), unshare.end());
  }
  child.output = file;
  return runchild(child);
}

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ResourceLimits : public testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Programs, ResourceLimits, testing::Values(QELINFO_NATIVE, QELINFO_STATIC),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "Glibc" : "Static");
                         });

long long filesize(const std::string& path) {
  struct stat file {};
  return stat(path.c_str(), &file) == 0 ? static_cast<long long>(file.st_size) : -1;
}

// A write past the limit fails, and the output ends there, as into a closed
// pipe: what was written before it stands, to the limit's last byte.
TEST_P(ResourceLimits, FileSizeEndsTheOutputAtTheLimit) {
  const std::string path =
      "rlimits-fsize-" +
      std::string(GetParam() == std::string(QELINFO_NATIVE) ? "glibc" : "static") + ".txt";
  const Ended whole = limited(GetParam(), "--fsize=unlimited", path, true);
  ASSERT_EQ(whole.status, 0) << "the run needs a network namespace of its own (unshare)";
  const long long size = filesize(path);
  ASSERT_GT(size, 1000);
  for (const long long limit : {0LL, 1LL, size / 2, size - 1}) {
    const Ended ended = limited(GetParam(), "--fsize=" + std::to_string(limit), path, true);
    EXPECT_EQ(ended.signal, 0) << "fsize " << limit;
    EXPECT_EQ(ended.status, 0) << "fsize " << limit;
    EXPECT_EQ(filesize(path), limit) << "fsize " << limit;
  }
}

// The smallest stacks that the loader starts a program with: below 20 KiB
// it fails now and then even to start /bin/true, as the kernel sets the
// stack's first frame a random distance below its top. That distance changes
// from run to run, so each limit is tried several times. (No frame of the
// program's own holds a large buffer: the compiler checks that.)
TEST_P(ResourceLimits, AnyStackTheLoaderSurvives) {
  for (const int kib : {20, 24, 32, 64}) {
    for (int run = 0; run < 10; ++run) {
      const Ended ended = limited(GetParam(), "--stack=" + std::to_string(kib * 1024));
      ASSERT_EQ(ended.signal, 0) << "stack " << kib << " KiB, run " << run;
      ASSERT_EQ(ended.status, 0) << "stack " << kib << " KiB, run " << run;
      ASSERT_TRUE(endswith(ended.output, prompt)) << "stack " << kib << " KiB, run " << run;
    }
  }
}

// With too few descriptors the loader may not open the libraries, and says
// so; once it can, the run reaches its prompt, whatever it could not open.
TEST_P(ResourceLimits, AnyNumberOfDescriptors) {
  int ran = 0;
  for (int descriptors = 0; descriptors <= 12; ++descriptors) {
    const Ended ended = limited(GetParam(), "--nofile=" + std::to_string(descriptors));
    EXPECT_EQ(ended.signal, 0) << descriptors << " descriptors";
    if (ended.status == 127 &&
        ended.output.find("error while loading shared libraries") != std::string::npos) {
      continue;
    }
    ++ran;
    EXPECT_EQ(ended.status, 0) << descriptors << " descriptors";
    EXPECT_TRUE(endswith(ended.output, prompt))
        << descriptors << " descriptors; ends: "
        << ended.output.substr(ended.output.size() > 300 ? ended.output.size() - 300 : 0);
  }
  EXPECT_GT(ran, 0) << "the loader started the program under none of the limits";
}

// Standard input, output and error closed by whoever started the run, and
// netlink refused, so that the ioctls' socket is opened: no descriptor of
// the run's own takes their place, and the prompt meets the end of input
// at once, never a socket that waits for ever.
TEST_P(ResourceLimits, ClosedStandardDescriptors) {
  for (const std::string closing : {"0", "1", "2", "012"}) {
    Child child;
    child.argv = {"timeout", "-s", "KILL", "10", NONETLINK, "97", "all", NOPAUSE, GetParam()};
    child.closed = closing;
    const Ended ended = runchild(child);
    EXPECT_EQ(ended.signal, 0) << "closed " << closing;
    EXPECT_EQ(ended.status, 0) << "closed " << closing << ": " << ended.output.substr(0, 300);
    if (closing == "0") {
      EXPECT_TRUE(endswith(ended.output, prompt)) << ended.output;
    }
  }
}

}  // namespace
