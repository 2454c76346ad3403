// Reading the machine's files, and taking their lines and words apart.
#include "facts/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "facts/live/livemachine.h"
#include "facts/meminfo.h"
#include "facts/mounts.h"
#include "facts/swaps.h"
#include "facts/textparts.h"
#include "inverses.h"
#include "scripted_reads.h"
#include "test_machine.h"
#include "testdata.h"

namespace facts {
namespace {

// Only a regular file is read. A FIFO with no writer would hold a read
// for ever, and a device such as /dev/zero never ends: each is a file that
// cannot be looked at, at once. A regular file past its bound tells nothing
// either, and is not read to its end.
TEST(Files, OnlyARegularFileOfItsBoundIsRead) {
  char directory[] = "/tmp/qelinfo-kinds-XXXXXX";
  ASSERT_NE(mkdtemp(directory), nullptr);
  const std::string root = directory;
  ASSERT_EQ(mkdir((root + "/etc").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo((root + "/etc/os-release").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (root + "/etc/resolv.conf").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (root + "/etc/timezone").c_str()), 0);
  const std::string big = root + "/etc/locale.conf";
  {
    const int fd = open(big.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 1 << 30), 0);  // Sparse: a GiB of no disk.
    close(fd);
  }
  const std::string fits = root + "/etc/hostname";
  {
    const int fd = open(fits.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64 << 10), 0);
    close(fd);
  }
  const LiveMachine machine(root);
  for (const char* path : {"/etc/os-release", "/etc/resolv.conf", "/etc/timezone"}) {
    errno = 0;
    EXPECT_FALSE(readtext(machine, path).has_value()) << path;
    EXPECT_EQ(errno, EINVAL) << path;
    EXPECT_EQ(machine.kind(path), FileKind::other) << path;
  }
  size_t taken = 0;
  EXPECT_FALSE(machine.readpieces("/etc/locale.conf", 1 << 20,
                                  [&](std::string_view piece) { taken += piece.size(); }));
  EXPECT_LE(taken, size_t{1} << 20);
  EXPECT_FALSE(readtext(machine, "/etc/locale.conf").has_value());
  ASSERT_TRUE(readtext(machine, "/etc/hostname").has_value());
  EXPECT_EQ(readtext(machine, "/etc/hostname")->size(), size_t{64} << 10);
  // A kernel's file is bound only by what a kernel writes.
  EXPECT_EQ(wholebound("/proc/self/mountinfo"), size_t{16} << 20);
  EXPECT_EQ(wholebound("/etc/hostname"), size_t{64} << 10);
  for (const char* path : {"/etc/os-release", "/etc/resolv.conf", "/etc/timezone",
                           "/etc/locale.conf", "/etc/hostname"}) {
    unlink((root + path).c_str());
  }
  rmdir((root + "/etc").c_str());
  rmdir(directory);
}

// A read that fails part way: the pieces before it are handed over, and
// the reading fails; one cut by a signal is taken again, but not for ever;
// a file past its bound fails before the piece that passes it.
TEST(Files, AReadThatFailsPartWay) {
  const auto interrupted = [](size_t times) {
    return std::vector<std::string>(times, readinterrupted);
  };
  const auto then = [](std::vector<std::string> reads, const std::string& last) {
    reads.push_back(last);
    return reads;
  };
  const auto after = [](const std::string& first, std::vector<std::string> reads) {
    reads.insert(reads.begin(), first);
    return reads;
  };
  const struct {
    std::vector<std::string> reads;  // Then the end.
    size_t most;
    bool ok;
    std::vector<std::string> pieces;
  } cases[] = {
      {{"abc\n", "def", readfails, "ghi"}, unbounded, false, {"abc\n", "def"}},
      {{readfails}, unbounded, false, {}},
      {{"abc", readinterrupted, "def"}, unbounded, true, {"abc", "def"}},
      {then(interrupted(99), "abc"), unbounded, true, {"abc"}},
      {then(interrupted(100), "abc"), unbounded, false, {}},
      // The count starts again after each read that brings something.
      {then(after("abc", interrupted(99)), "def"), unbounded, true, {"abc", "def"}},
      {then(after("abc", interrupted(100)), "def"), unbounded, false, {"abc"}},
      {{}, unbounded, true, {}},
      {{"abc", "def"}, 6, true, {"abc", "def"}},
      {{"abc", "defg"}, 6, false, {"abc"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    const bool ok = readpiecesfrom(reading(c.reads), c.most,
                                   [&](std::string_view piece) { pieces.emplace_back(piece); });
    EXPECT_EQ(ok, c.ok) << c.reads.size();
    EXPECT_EQ(pieces, c.pieces) << c.reads.size();
  }
}

// A head is the file's first bytes, or all of it where it is shorter: each
// read asks for no more than are left of the room, so that the kernel
// writes no record past it; a read that fails fails the head.
TEST(Files, AHeadAsksForNoMoreThanItsRoom) {
  const struct {
    std::vector<std::string> reads;  // Then the end.
    size_t room;
    bool ok;
    std::vector<std::string> pieces;
    std::vector<size_t> asked;
  } cases[] = {
      {{"abcd", "efgh"}, 6, true, {"abcd", "ef"}, {6, 2}},
      {{"abcdefgh"}, 3, true, {"abc"}, {3}},
      {{"ab"}, 6, true, {"ab"}, {6, 4}},
      {{}, 6, true, {}, {6}},
      {{"abc"}, 0, true, {}, {}},
      {{"ab", readinterrupted, "cd"}, 4, true, {"ab", "cd"}, {4, 2, 2}},
      {{"ab", readfails, "cd"}, 4, false, {"ab"}, {4, 2}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> pieces;
    std::vector<size_t> asked;
    const facts::Read read = reading(c.reads);
    const bool ok = readpiecesfrom(
        [&](char* buffer, size_t room) {
          asked.push_back(room);
          return read(buffer, room);
        },
        c.room, [&](std::string_view piece) { pieces.emplace_back(piece); }, Extent::head);
    EXPECT_EQ(ok, c.ok) << c.room;
    EXPECT_EQ(pieces, c.pieces) << c.room;
    EXPECT_EQ(asked, c.asked) << c.room;
  }
}

// Paths as the kernel writes them into /proc/swaps and mountinfo, and back:
// each written out by hand, beside the round trip that the fuzz target
// checks, so that one mistake made both ways cannot pass.
TEST(Files, KernelEscapesInPathsBothWays) {
  const struct {
    std::string plain, written;
  } both[] = {
      {"/swap file", "/swap\\040file"},
      {"a\tb\nc", "a\\011b\\012c"},
      {"C:\\x", "C:\\134x"},
      {"end ", "end\\040"},
      {" 0", "\\0400"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"", ""},
  };
  for (const auto& c : both) {
    EXPECT_EQ(escaped(c.plain), c.written) << c.plain;
    EXPECT_EQ(unescaped(c.written), c.plain) << c.written;
  }
  // What is no escape of three octal digits stays as it is.
  for (const std::string kept : {"cut\\04", "cut\\0", "\\", "\\089", "\\0a1", "\\+12"}) {
    EXPECT_EQ(unescaped(kept), kept) << kept;
  }
}

// The kernel separates its tables' fields with blanks and tabs, and writes
// other white space in a path as it is: a carriage return or a vertical
// tab stays part of the name.
TEST(Files, KernelTablesSplitAtBlanksAndTabsOnly) {
  EXPECT_EQ(decodeswaps("Filename\tType\tSize\tUsed\tPriority\n"
                        "/swap\rfile\v1  file\t\t1024\t0\t-2\n"),
            std::vector<Text>{Text("/swap\rfile\v1")});
  EXPECT_EQ(decodebootdevice("22 1 259:2 / / rw - ext4 /dev/vd\fa\r rw\n").value_or(Text()).bytes(),
            "/dev/vd\fa\r");
}

// The decoders of /proc/meminfo and mountinfo take each key from the first
// word of its line, its value from the second, and the last line of a key
// where it comes twice; a line cut short gives nothing, and a value that is
// no count is none.
TEST(Files, MemoryAndRootMountFromTheirLinesWords) {
  const Memory memory = decodememinfo(
      "MemTotal:       16000 kB\n"
      "  MemAvailable:\t8000 kB\n"
      "SwapTotal: 2048 kB\n"
      "SwapTotal:\n"
      "SwapFree: 12x kB\n"
      "Buffers: MemTotal: 5\n"
      "MemAvailable: 7000 kB");
  EXPECT_EQ(memory.totalkb, 16000);
  EXPECT_EQ(memory.availablekb, 7000);
  EXPECT_EQ(memory.swaptotalkb, 2048);
  EXPECT_EQ(memory.swapfreekb, std::nullopt);
  EXPECT_EQ(decodememinfo("").totalkb, std::nullopt);

  const struct {
    std::string mountinfo;
    std::optional<std::string> device;
  } mounts[] = {
      {"22 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw\n", "/dev/sda1"},
      // The later mount on "/" hides the earlier one.
      {"22 1 8:1 / / rw - ext4 /dev/sda1 rw\n23 22 0:5 / / rw - overlay overlay rw", "overlay"},
      // Not on "/", though its root is.
      {"22 1 8:1 / /home rw - ext4 /dev/sda2 rw\n", std::nullopt},
      // Cut before its source's options, or with no separator.
      {"22 1 8:1 / / rw - ext4 /dev/sda1\n", std::nullopt},
      {"22 1 8:1 / / rw a b c d\n", std::nullopt},
      {"22 1 8:1 /\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : mounts) {
    const std::optional<Text> device = decodebootdevice(c.mountinfo);
    EXPECT_EQ(device ? std::optional<std::string>(device->bytes()) : std::nullopt, c.device)
        << c.mountinfo;
  }
}

// A text's lines one at a time, the last one ended by the text's end, and
// a field's blanks trimmed at both ends, however many or none.
TEST(Files, LinesOneAtATimeAndTrimmedFields) {
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } texts[] = {{"", {}},           {"a", {"a"}},
               {"a\n", {"a"}},     {"a\nb", {"a", "b"}},
               {"\n\n", {"", ""}}, {"a\r\n b", {"a\r", " b"}}};
  for (const auto& c : texts) {
    std::vector<std::string> lines;
    for (std::string_view rest = c.text; !rest.empty();) lines.emplace_back(nextline(&rest));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  const struct {
    std::string field, trimmed;
  } fields[] = {{"", ""}, {" \t\r\n", ""}, {"x", "x"}, {" \ta b\r\n", "a b"}, {"a\v", "a\v"}};
  for (const auto& c : fields) EXPECT_EQ(trim(c.field), c.trimmed) << c.field;
}

// A text's words one at a time, until only blanks are left, which are
// taken too: a caller that reads words while any text is left stops.
TEST(Files, WordsOneAtATimeToTheTextsEnd) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } texts[] = {{"", {}}, {" \t ", {""}}, {"a", {"a"}}, {"a b\t", {"a", "b", ""}}};
  for (const auto& c : texts) {
    std::vector<std::string> words;
    std::string_view rest = c.text;
    while (!rest.empty() && words.size() <= c.words.size()) words.emplace_back(nextword(&rest));
    EXPECT_EQ(words, c.words) << c.text;
  }
}

// Lines of 64 KiB or more dropped from a run of lines, each whole: two in
// one read, and one across reads, its line end with it.
TEST(Files, LongLinesDroppedWholeFromTheRuns) {
  const std::string one(70000, 'x'), two(65536, 'y');
  std::string passed;
  const ByteSink lines = linesof([&passed](std::string_view run) { passed.append(run); });
  lines("a\n" + one + "\nb\n" + two + "\nc\n");
  EXPECT_EQ(passed, "a\nb\nc\n");
  lines("d\n" + one);
  lines(one);
  lines("\ne\n");
  EXPECT_EQ(passed, "a\nb\nc\nd\ne\n");
}

// The root's device is the source after the separator, after however many
// optional fields, the super options after it or none.
TEST(Files, TheRootsDeviceAfterTheSeparator) {
  const struct {
    const char* mountinfo;
    const char* device;
  } cases[] = {
      {"22 1 259:2 / / rw - ext4 /dev/vda1 rw\n", "/dev/vda1"},
      {"22 1 259:2 / / rw shared:1 master:2 - ext4 /dev/vda2 rw\n", "/dev/vda2"},
      {"22 1 259:2 / / rw shared:1 - ext4 /dev/vda3\n", "/dev/vda3"},
      {"22 1 259:2 / /home rw shared:1 - ext4 /dev/vda4 rw\n", ""},
      {"22 1 259:2 / / rw - ext4 /dev/vda5\n", ""},  // Too short a line.
      {"22 1 259:2 / / rw a b c d -\n", ""},         // Nothing after the separator.
      // Only the first "-" separates: one after it is a word like another.
      {"22 1 259:2 / / rw - - /dev/vda6 rw\n", "/dev/vda6"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodebootdevice(c.mountinfo).value_or(Text()).bytes(), c.device) << c.mountinfo;
  }
}

}  // namespace
}  // namespace facts
