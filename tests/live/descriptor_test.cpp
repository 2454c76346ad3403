// The descriptors that the live machine holds: moved above the standard
// ones, closed once by their last owner.
#include "facts/live/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "child.h"

namespace facts {
namespace {

// A descriptor of the run's own that lands on standard input, output or
// error, each closed alone or with others, is moved above them, still open
// on the same file and closed on exec, and the standard ones are left
// closed. One that could not be opened leaves the open's error as it was.
TEST(Descriptor, OfTheRunsOwnNeverStaysOnAStandardOne) {
  for (const std::string closing : {"0", "1", "2", "01", "12", "012"}) {
    const BodyEnded ended = inchild([&closing](std::string* text) {
      for (const char fd : closing) close(fd - '0');
      struct stat null {};
      const Descriptor held(open("/dev/null", O_RDONLY));
      struct stat opened {};
      const bool same = stat("/dev/null", &null) == 0 && fstat(held.get(), &opened) == 0 &&
                        opened.st_rdev == null.st_rdev;
      const bool closeonexec = (fcntl(held.get(), F_GETFD) & FD_CLOEXEC) != 0;
      bool left = true;
      for (const char fd : closing) left = left && fcntl(fd - '0', F_GETFD) == -1;
      *text = std::to_string(held.get()) + (same ? " same" : " another") +
              (closeonexec ? " cloexec" : " inherited") + (left ? " closed" : " open");
      return held.valid() ? 0 : 2;
    });
    ASSERT_EQ(ended.status, 0) << closing;
    EXPECT_GT(std::atoi(ended.text.c_str()), STDERR_FILENO) << closing << ": " << ended.text;
    EXPECT_EQ(ended.text.substr(ended.text.find(' ')), " same cloexec closed")
        << closing << ": " << ended.text;
  }
  errno = ENOENT;
  const Descriptor none(-1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(none.valid());
}

// A descriptor handed on, by moving or to another kind of owner, is closed
// once, by its last owner, and no owner closes what it does not hold.
TEST(Descriptor, HandedOnIsClosedOnceByItsLastOwner) {
  const BodyEnded ended = inchild([](std::string* text) {
    const auto isopen = [](int fd) { return fcntl(fd, F_GETFD) != -1; };
    int first = -1, second = -1, released = -1;
    {
      Descriptor a(open("/dev/null", O_RDONLY)), b(open("/dev/null", O_RDONLY));
      first = a.get();
      second = b.get();
      a = std::move(b);
      if (isopen(first)) *text += "the one replaced is open; ";
      if (a.get() != second || b.valid()) *text += "not handed on by assignment; ";
      {
        const Descriptor c(std::move(a));
        if (c.get() != second || a.valid()) *text += "not handed on by moving; ";
      }
      if (isopen(second)) *text += "its last owner left it open; ";
      Descriptor d(open("/dev/null", O_RDONLY));
      released = d.release();
      if (d.valid()) *text += "still held once released; ";
    }
    if (!isopen(released)) *text += "closed once released; ";
    if (!isopen(STDIN_FILENO)) *text += "standard input closed; ";
    return 0;
  });
  EXPECT_EQ(ended.status, 0);
  EXPECT_EQ(ended.text, "");
}

}  // namespace
}  // namespace facts
