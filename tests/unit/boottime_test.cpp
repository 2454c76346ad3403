// The second of boot, from the kernel's btime or the clocks.
#include "facts/boottime.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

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
  // The moment midway between two, with a carry into the seconds or none.
  const struct {
    timespec before, after, middle;
  } middles[] = {
      {{10, 900000000}, {11, 300000000}, {11, 100000000}},
      {{10, 0}, {10, 10}, {10, 5}},
      {{10, 500000000}, {11, 500000000}, {11, 0}},
      {{10, 10}, {10, 10}, {10, 10}},
  };
  for (const auto& m : middles) {
    const timespec middle = midway(m.before, m.after);
    EXPECT_EQ(middle.tv_sec, m.middle.tv_sec) << m.before.tv_sec << "." << m.before.tv_nsec;
    EXPECT_EQ(middle.tv_nsec, m.middle.tv_nsec) << m.before.tv_sec << "." << m.before.tv_nsec;
  }
}

// btime as the kernel writes it, and as far as a moment holds: one past
// that is no moment, and neither is 0.
TEST(BootTime, BtimeWithinWhatAMomentHolds) {
  const struct {
    const char* stat;
    std::optional<std::time_t> boottime;
  } cases[] = {
      {"cpu  1 2 3\nbtime 1700000000\nprocesses 5\n", 1700000000},
      {"btime 9223372036854775807\n", std::numeric_limits<std::time_t>::max()},
      {"btime 9223372036854775808\n", std::nullopt},
      {"btime 0\n", std::nullopt},
      {"cpu  1 2 3\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeboottime(c.stat), c.boottime) << c.stat;
}

}  // namespace
}  // namespace facts
