// The live machine's answers where the test makes what it asks: a file
// swapped under a read, a root of the test's own, folders, the process's
// environment; and the kernel's answers beside its files.
#include "facts/live/livemachine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/stat.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child.h"
#include "facts/boottime.h"
#include "facts/live/cpuid.h"
#include "facts/routingreads.h"
#include "facts/sockdiag.h"
#include "facts/timezone.h"
#include "filesystemtype.h"
#include "interruptedanswer.h"
#include "loopback.h"
#include "missingclock.h"
#include "rootbirth.h"
#include "seccomp.h"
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

// A file swapped for a terminal between the look and the open, read by a
// session leader with no terminal of its own: the open does not make it the
// session's controlling terminal, which would send the run the terminal's
// hangups and signals.
TEST(LiveMachine, AFileSwappedForATerminalDoesNotBecomeTheSessions) {
  char directory[] = "/tmp/qelinfo-tty-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string file = std::string(directory) + "/hostname";
  const BodyEnded ended = inchild([&](std::string* text) {
    if (setsid() < 0) return 2;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 3;
    const std::string terminal = ptsname(master);
    std::ofstream(file) << "host\n";
    beforeopen(file, [&] {
      unlink(file.c_str());
      if (symlink(terminal.c_str(), file.c_str()) != 0) *text = "no symbolic link";
    });
    const bool read =
        LiveMachine(directory).readpieces("/hostname", unbounded, [](std::string_view) {});
    const int controlling = open("/dev/tty", O_RDWR | O_NOCTTY);
    *text += std::string(read ? "read " : "") +
             (controlling >= 0 ? "controlling terminal" : "no terminal");
    return 0;
  });
  unlink(file.c_str());
  rmdir(directory);
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text, "no terminal");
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
    const int told = rootbirths(text);
    // The same root as file systems on disk tell it (btrfs, f2fs, bcachefs,
    // ext4, xfs) and as those in memory (tmpfs, ramfs).
    for (const long type :
         {0x9123683EL, 0xF2F52010L, 0xCA451A4EL, 0xEF53L, 0x58465342L, 0x01021994L, 0x858458F6L}) {
      nextfilesystemtype(type);
      *text += LiveMachine().rootbirth() ? " born" : " none";
    }
    return told;
  });
  rmdir(directory);
  if (ended.status == 2) GTEST_SKIP() << "no root of the test's own could be made here";
  if (ended.status == 3) GTEST_SKIP() << "this kernel's overlay on tmpfs keeps no birth times";
  if (ended.status == 4) GTEST_SKIP() << "this kernel mounts no overlay";
  ASSERT_EQ(ended.status, 0);
  const size_t blank = ended.text.find(' '), types = ended.text.find(' ', blank + 1);
  EXPECT_EQ(ended.text.substr(0, blank), ended.text.substr(blank + 1, types - blank - 1))
      << "the root's birth as read, then the kernel's";
  EXPECT_EQ(ended.text.substr(types), " born born born born born none none");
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
      const Environment environment = readenvironment(zonerules());
      *text = environment.timelocale != nullptr ? environment.timelocale : "none";
      return 0;
    });
    ASSERT_EQ(ended.status, 0);
    EXPECT_EQ(ended.text, c.taken)
        << "LC_ALL " << (c.all ? c.all : "unset") << ", LC_TIME " << (c.time ? c.time : "unset");
  }
}

// A folder's names, those that sort before "." too, but for "." and "..";
// the kind of a path that cannot be looked at, as a loop of links, is
// unknown, not absent.
TEST(LiveMachine, AFoldersNamesAndKinds) {
  char directory[] = "/tmp/qelinfo-names-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string top = directory;
  for (const char* name : {"-eth0", "+x", ".hidden", "..more", "eth1"}) {
    std::ofstream(top + "/" + name) << "";
  }
  ASSERT_EQ(symlink("loop-b", (top + "/loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (top + "/loop-b").c_str()), 0);
  const LiveMachine machine(top);
  auto names = machine.names("/");
  const FileKind loop = machine.kind("/loop-a"), gone = machine.kind("/gone");
  std::filesystem::remove_all(top);
  ASSERT_TRUE(names.has_value());
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"+x", "-eth0", "..more", ".hidden", "eth1", "loop-a",
                                              "loop-b"}));
  EXPECT_EQ(loop, FileKind::unknown);
  EXPECT_EQ(gone, FileKind::absent);
}

// The environment as the process has it: the zone, its database and the
// search domains.
TEST(LiveMachine, TheEnvironmentAsTheProcessHasIt) {
  const BodyEnded ended = inchild([](std::string* text) {
    if (setenv("TZ", ":Europe/Berlin", 1) != 0 || setenv("TZDIR", "/opt/zones", 1) != 0 ||
        setenv("LOCALDOMAIN", "a.example b.example", 1) != 0) {
      return 2;
    }
    const Environment environment = readenvironment(zonerules());
    for (const char* value : {environment.tz, environment.tzdir, environment.localdomain}) {
      *text += std::string(value != nullptr ? value : "unset") + ";";
    }
    return 0;
  });
  ASSERT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text, ":Europe/Berlin;/opt/zones;a.example b.example;");
}

// The zone's files are those of TZ's zone within TZDIR's database: where
// one is no file fit for the C library to read, the times are the rules'
// own.
TEST(LiveMachine, AZoneFileUnfitLeavesTheTimesToTheRules) {
  const BodyEnded ended = inchild([](std::string* text) {
    if (setenv("TZ", ":Europe/Berlin", 1) != 0 || setenv("TZDIR", "/opt/zones", 1) != 0) return 2;
    ZoneRules rules = zonerules();
    // A folder is no zone file: the one of this zone in this database.
    rules.files = [](const char* tz, const char* tzdir) {
      const bool asked = tz != nullptr && tzdir != nullptr && std::string(tz) == ":Europe/Berlin" &&
                         std::string(tzdir) == "/opt/zones";
      return asked ? std::vector<std::string>{"/"} : std::vector<std::string>{};
    };
    *text = readenvironment(rules).localtime == rules.unread ? "the rules'" : "the library's";
    return 0;
  });
  ASSERT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text, "the rules'");
}

// The zone's file is the one TZ names in TZDIR's folder: a regular file
// there is left to the C library, and a TZ that names the folder itself is
// no file it is left to read.
TEST(LiveMachine, TheZonesFileInTheZonesFolder) {
  char directory[] = "/tmp/qelinfo-zones-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string top = directory;
  std::ofstream(top + "/Zone") << "TZif";
  for (const std::string& tz : {std::string(":Zone"), ":" + top}) {
    const BodyEnded ended = inchild([&](std::string* text) {
      if (setenv("TZ", tz.c_str(), 1) != 0 || setenv("TZDIR", top.c_str(), 1) != 0) return 2;
      const ZoneRules rules = zonerules();
      *text = readenvironment(rules).localtime == rules.unread ? "unread" : "read";
      return 0;
    });
    ASSERT_EQ(ended.status, 0);
    EXPECT_EQ(ended.text, tz == ":Zone" ? "read" : "unread") << tz;
  }
  std::filesystem::remove_all(top);
}

// The kernel's names and memory counts through their calls, as its files
// tell them too.
TEST(LiveMachine, KernelNamesAndCountsAsItsFilesTellThem) {
  const LiveMachine machine;
  const auto names = machine.kernelnames();
  ASSERT_TRUE(names.has_value());
  std::ifstream release("/proc/sys/kernel/osrelease");
  std::string expected;
  std::getline(release, expected);
  EXPECT_EQ(std::string(names->release), expected);
  const auto counts = machine.counts();
  ASSERT_TRUE(counts.has_value());
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  unsigned long long totalkb = 0;
  meminfo >> name >> totalkb;
  ASSERT_EQ(name, "MemTotal:");
  EXPECT_EQ(static_cast<unsigned long long>(counts->totalram) * counts->mem_unit / 1024, totalkb);
}

// CPUID's hypervisor leaf, as the kernel reads the same bit: a signature
// where /proc/cpuinfo's flags tell of a hypervisor, none where they do not;
// a signature is text of three registers, at most 12 bytes, and KVM's or
// Hyper-V's where the kernel keeps time by its clock.
TEST(LiveMachine, AHypervisorsSignatureWhereTheKernelSeesOne) {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line;
  bool flagged = false;
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("flags", 0) == 0) {
      flagged = (line + " ").find(" hypervisor ") != std::string::npos;
      break;
    }
  }
  if (line.rfind("flags", 0) != 0) GTEST_SKIP() << "/proc/cpuinfo tells no flags here";
  const std::string signature = LiveMachine().cpuidsignature();
  EXPECT_EQ(!signature.empty(), flagged) << "\"" << signature << "\"";
  EXPECT_LE(signature.size(), 12u);
  for (const char c : signature) EXPECT_TRUE(c >= ' ' && c <= '~') << "\"" << signature << "\"";
  // The kernel's paravirtual clock names the hypervisor too, where it has one.
  std::ifstream clocks("/sys/devices/system/clocksource/clocksource0/available_clocksource");
  std::string clock;
  while (clocks >> clock) {
    if (clock == "kvm-clock") {
      EXPECT_EQ(signature, "KVMKVMKVM");
    }
    if (clock.rfind("hyperv_clocksource", 0) == 0) {
      EXPECT_EQ(signature, "Microsoft Hv");
    }
  }
}

// CPUID as processors of other models answer it, where no KVM stands
// between: qemu-user's, with and without a hypervisor's bit and SVM. Its
// signature is TCG's; it makes no VMX.
TEST(LiveMachine, CPUIDOfProcessorsOfOtherModels) {
  if (std::string(CPUIDPROBE).empty()) GTEST_SKIP() << "this processor has no CPUID";
  ASSERT_STRNE(QEMU_X86_64, "QEMU_X86_64-NOTFOUND") << "qemu-x86_64 (qemu-user) is not installed";
  const struct {
    const char* model;
    const char* told;
  } cases[] = {
      {"qemu64", "TCGTCGTCGTCG|yes\n"},
      {"qemu64,-svm", "TCGTCGTCGTCG|no\n"},
      {"max,-hypervisor", "|yes\n"},
      {"Nehalem,-hypervisor", "|no\n"},
  };
  for (const auto& c : cases) {
    Child probe;
    probe.argv = {QEMU_X86_64, "-cpu", c.model, CPUIDPROBE};
    const Ended ended = runchild(probe);
    EXPECT_EQ(ended.status, 0) << c.model << ": " << ended.output;
    EXPECT_EQ(ended.output, c.told) << c.model;
  }
}

// A root on a file system that keeps no birth times, as /proc and /sys
// are, has no install date, not one of 1970.
TEST(LiveMachine, NoInstallDateOfARootThatKeepsNoBirth) {
  for (const char* root : {"/proc", "/sys"}) {
    EXPECT_EQ(LiveMachine(root).rootbirth(), std::nullopt) << root;
  }
}

// The names of what is no folder are none, and it is not opened to find
// that out: an open is what a device or a FIFO answers to.
TEST(LiveMachine, TheNamesOfAFileAreNoneAndItIsNotOpened) {
  char directory[] = "/tmp/qelinfo-nofolder-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string top = directory;
  std::ofstream(top + "/file") << "x";
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (top + "/file").c_str(), IN_OPEN), 0);
  const auto names = LiveMachine(top).names("/file");
  char events[4096];
  const ssize_t before = read(watch, events, sizeof events);
  // The watch sees an open where there is one.
  std::ifstream(top + "/file").get();
  const ssize_t after = read(watch, events, sizeof events);
  close(watch);
  std::filesystem::remove_all(top);
  EXPECT_EQ(names, std::nullopt);
  EXPECT_EQ(before, -1) << "the file was opened";
  EXPECT_GT(after, 0);
}

// The processor's own answers, as the live machine passes them on.
TEST(LiveMachine, TheProcessorsAnswersAsCPUIDGivesThem) {
  const LiveMachine machine;
  EXPECT_EQ(machine.cpuidvirtualization(), cpuidvirtualization());
  EXPECT_EQ(machine.cpuidsignature(), cpuidsignature());
}

// From now on in this process, the system call fails with EPERM; false
// where the filter that fails it is refused.
bool failing(long call) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ARCHITECTURE, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A dump whose socket cannot be bound, named or sent on fails at once, as
// does a request too short to be one: none waits for an answer that cannot
// come. The same dump is answered where every call succeeds.
TEST(LiveMachine, ADumpThatCannotBeAskedFailsAtOnce) {
  const std::string links = routingrequest(Dump::links, AF_UNSPEC);
  const struct {
    long call;  // The system call that fails, or -1.
    std::string request;
    const char* told;
  } cases[] = {
      {SYS_bind, links, "failed"},   {SYS_getsockname, links, "failed"},
      {SYS_sendto, links, "failed"}, {-1, links.substr(0, sizeof(nlmsghdr) - 1), "failed"},
      {-1, links, "answered"},
  };
  for (const auto& c : cases) {
    const BodyEnded ended = inchild([&c](std::string* text) {
      // A wait on the answer is ended.
      alarm(10);
      if (c.call >= 0 && !failing(c.call)) return 2;
      const Dumped how =
          LiveMachine().netlinkdump(NETLINK_ROUTE, false, {c.request}, [](std::string_view) {});
      *text = how == Dumped::failed ? "failed" : "answered";
      return 0;
    });
    EXPECT_EQ(ended.status, 0) << c.call << " " << c.request.size();
    EXPECT_EQ(ended.text, c.told) << c.call << " " << c.request.size();
  }
}

// A folder that the C library cannot take as one (fdopendir fails, as where
// memory runs out) has no names, and its descriptor is closed all the same;
// one whose reading fails (getdents64, as on a broken file system) has no
// names either, not an empty list.
TEST(LiveMachine, AFolderThatCannotBeReadHasNoNames) {
  const BodyEnded unread = inchild([](std::string* text) {
    if (!failing(SYS_getdents64)) return 2;
    *text = LiveMachine().names("/tmp") ? "names" : "none";
    return 0;
  });
  ASSERT_EQ(unread.status, 0);
  EXPECT_EQ(unread.text, "none");
  const BodyEnded ended = inchild([](std::string* text) {
    // The lowest descriptor free, which one left open would take.
    const auto lowest = [] {
      const int fd = dup(0);
      close(fd);
      return fd;
    };
    const int before = lowest();
    // glibc's fdopendir asks fcntl(2) for the descriptor's flags.
    if (before < 0 || !failing(SYS_fcntl)) return 2;
    const auto names = LiveMachine().names("/tmp");
    *text =
        std::string(names ? "names" : "none") + " " + (lowest() == before ? "closed" : "left open");
    return 0;
  });
  ASSERT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text, "none closed");
}

// A kernel without the clock since boot (before Linux 2.6.39), or without
// the clock of the day, gives no moment of boot, not one off by the time
// since the epoch.
TEST(LiveMachine, NoBootMomentWithoutTheClocks) {
  for (const clockid_t clock : {CLOCK_BOOTTIME, CLOCK_REALTIME}) {
    missingclock(clock);
    const auto moment = bootmoment(LiveMachine());
    missingclock(-1);
    EXPECT_EQ(moment, std::nullopt) << clock;
  }
  EXPECT_NE(bootmoment(LiveMachine()), std::nullopt);
}

// A dump of two requests that a change cut across in either answer is
// interrupted, not whole: the routes of IPv4, then IPv6's.
TEST(LiveMachine, ADumpCutAcrossInEitherAnswerIsInterrupted) {
  const std::vector<std::string> requests = {routingrequest(Dump::routes, AF_INET),
                                             routingrequest(Dump::routes, AF_INET6)};
  const LiveMachine machine;
  const auto ignore = [](std::string_view) {};
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, requests, ignore), Dumped::whole);
  interruptnextanswer();
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, requests, ignore), Dumped::interrupted)
      << "the first answer cut across";
  interruptnextanswer();
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, {requests[0]}, ignore), Dumped::interrupted);
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, requests, ignore), Dumped::whole)
      << "the second, after one cut across";
}

// A receive that fails as a socket that overran fails the dump: the
// kernel dropped some of its messages, and a dump read on past them would
// be taken for whole. One cut by a signal is received again.
TEST(LiveMachine, ADumpWhoseReceiveFailsIsNoWholeOne) {
  const std::vector<std::string> requests = {routingrequest(Dump::links, AF_UNSPEC)};
  const LiveMachine machine;
  const auto ignore = [](std::string_view) {};
  failnextreceive(ENOBUFS);
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, requests, ignore), Dumped::failed);
  failnextreceive(EINTR);
  EXPECT_EQ(machine.netlinkdump(NETLINK_ROUTE, true, requests, ignore), Dumped::whole);
}

// The kernel answers each dump of connections asked of it: both families
// in one walk, and each family's own; IPv4's hold a connection of the
// test's own.
TEST(LiveMachine, TheKernelAnswersEachDumpOfConnections) {
  Loopback loopback;
  LoopbackConnection made;
  ASSERT_TRUE(loopback.listen(false) && loopback.connect(false, &made));
  const LiveMachine machine;
  for (const int family : {AF_UNSPEC, AF_INET, AF_INET6}) {
    int ours = 0;
    const Dumped how = connectiondump(machine, family, [&](std::string_view chunk) {
      decodesockdiag(chunk, [&](const Connection& connection) {
        char end[64];
        inet_ntop(AF_INET, connection.local, end, sizeof end);
        const std::string local = std::string(end) + ":" + std::to_string(connection.localport);
        if (connection.family == AF_INET && local == made.clientend) ++ours;
      });
    });
    EXPECT_NE(how, Dumped::failed) << family;
    EXPECT_EQ(ours, family == AF_INET6 ? 0 : 1) << family;
  }
}

}  // namespace
}  // namespace facts
