// The second of boot, from the kernel's btime or the clocks.
#include "facts/boottime.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>
#include <vector>

#include "facts/utc.h"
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
}

// btime as the kernel writes it, and as far as a moment holds: one past
// that is no moment, and neither is 0; the first second after it is. A
// line of its own is btime's, and the last one counts, as in meminfo.
TEST(BootTime, BtimeWithinWhatAMomentHolds) {
  const struct {
    const char* stat;
    std::optional<std::time_t> boottime;
  } cases[] = {
      {"cpu  1 2 3\nbtime 1700000000\nprocesses 5\n", 1700000000},
      {"btime 9223372036854775807\n", std::numeric_limits<std::time_t>::max()},
      {"btime 9223372036854775808\n", std::nullopt},
      {"btime 0\n", std::nullopt},
      {"btime 1\n", 1},
      {"cpu  1 2 3\n", std::nullopt},
      // A line that only starts as btime does is another; of two, the later.
      {"btimes 5\nbtime 1 2\nbtime 1700000000\n", 1700000000},
      {"btime 1600000000\nbtime 1700000000\n", 1700000000},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeboottime(c.stat), c.boottime) << c.stat;
}

// The boot moment in UTC as gmtime_r writes it, counted without the C
// library's zone: leap days, centuries, the years before 1970, the last day
// before the year 0's March and its first, and every day of four years a
// step of a day and some seconds apart.
TEST(BootTime, UtcFieldsAsTheCLibraryCountsThem) {
  std::vector<std::time_t> moments = {0,          -1,         86399,        86400,
                                      951782400,  951868799,  4107542400,   -2203891200,
                                      1709164800, 1709251199, 253402300799, -62135596800};
  moments.push_back(-62162121600);
  moments.push_back(-62162035200);
  for (std::time_t moment = 1577836800; moment < 1577836800 + 4 * 366 * 86400; moment += 86413) {
    moments.push_back(moment);
  }
  for (const std::time_t moment : moments) {
    std::tm expected{};
    ASSERT_NE(gmtime_r(&moment, &expected), nullptr);
    const auto fields = utcfields(moment);
    ASSERT_TRUE(fields.has_value()) << moment;
    EXPECT_EQ(
        std::vector<int>({fields->tm_year, fields->tm_mon, fields->tm_mday, fields->tm_hour,
                          fields->tm_min, fields->tm_sec, fields->tm_wday, fields->tm_yday}),
        std::vector<int>({expected.tm_year, expected.tm_mon, expected.tm_mday, expected.tm_hour,
                          expected.tm_min, expected.tm_sec, expected.tm_wday, expected.tm_yday}))
        << moment;
  }
  // A year past what the fields hold is none.
  EXPECT_FALSE(utcfields(std::numeric_limits<std::time_t>::max()).has_value());
  EXPECT_FALSE(utcfields(std::numeric_limits<std::time_t>::min()).has_value());
}

}  // namespace
}  // namespace facts
