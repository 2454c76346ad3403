// The second of boot, from the kernel's btime or the clocks.
#include "facts/boottime.h"

#include <gtest/gtest.h>

#include "testdata.h"

namespace facts {
namespace {

// The second of boot as btime has it: the whole second in which the
// machine booted, from clocks read apart.
TEST(BootTime, TheSecondOfBootFromTheClocks) {
  const struct {
    timespec now, sinceboot;
    std::time_t second;
  } cases[] = {
      {{1000, 500000000}, {100, 400000000}, 900},
      {{1000, 400000000}, {100, 500000000}, 899},
      {{1000, 0}, {100, 0}, 900},
      {{1000, 0}, {100, 1}, 899},
      {{1000, 999999999}, {0, 999999999}, 1000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bootsecond(c.now, c.sinceboot), c.second)
        << c.now.tv_sec << "." << c.now.tv_nsec << " " << c.sinceboot.tv_sec << "."
        << c.sinceboot.tv_nsec;
  }
  const timespec middle = midway({10, 900000000}, {11, 300000000});
  EXPECT_EQ(middle.tv_sec, 11);
  EXPECT_EQ(middle.tv_nsec, 100000000);
}

}  // namespace
}  // namespace facts
