// The forms of the user's locale in systeminfo: dates and memory's figures
// as Windows writes them, and which locale each follows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "charactertype.h"
#include "facts/dateform.h"
#include "facts/live/livemachine.h"
#include "facts/snapshot.h"
#include "facts/system.h"
#include "reports/systeminfo.h"
#include "test_machine.h"
#include "testdata.h"

namespace reports {
namespace {

using namespace facts;

facts::System systemof(const TestMachine& machine) {
  Snapshot snapshot(machine);
  return readsystem(snapshot);
}

// Dates as the Windows tool writes them in the user's locale: en-US's in
// the C locale, each locale's order of day, month and year elsewhere, and
// hours to 12 only where the month comes first.
TEST(SystemInfo, DatesInTheUsersLocale) {
  const struct {
    const char* locale;
    int hour;
    const char* shown;
  } cases[] = {
      {"", 3, "1/3/2027, 3:17:35 AM"},
      {"C", 0, "1/3/2027, 12:17:35 AM"},
      {"POSIX", 12, "1/3/2027, 12:17:35 PM"},
      {"C.UTF-8", 15, "1/3/2027, 3:17:35 PM"},
      {"en_US.UTF-8", 23, "1/3/2027, 11:17:35 PM"},
      {"de_DE.UTF-8@euro", 3, "03.01.2027, 03:17:35"},
      {"en_GB.UTF-8", 15, "03/01/2027, 15:17:35"},
      {"ja_JP.EUC-JP", 3, "2027/01/03, 03:17:35"},
      {"sv_SE", 3, "2027-01-03, 03:17:35"},
      // As Windows' captures show nl-NL and el-GR: day and month of as many
      // digits as they have, and Greek's markers for 12 hours.
      {"nl_NL.UTF-8", 3, "3-1-2027, 03:17:35"},
      {"nl_NL", 22, "3-1-2027, 22:17:35"},
      {"el_GR.UTF-8", 7, "3/1/2027, 7:17:35 \xcf\x80\xce\xbc"},
      {"el_GR.utf8", 0, "3/1/2027, 12:17:35 \xcf\x80\xce\xbc"},
      {"el_GR.UTF-8@euro", 15, "3/1/2027, 3:17:35 \xce\xbc\xce\xbc"},
      // Greek's own codeset is no UTF-8: its words as its bytes, escaped in a
      // character type of UTF-8, where they are no characters.
      {"el_GR", 7, "3/1/2027, 7:17:35 \\xf0\\xec"},
      {"el_GR.ISO-8859-7", 12, "3/1/2027, 12:17:35 \\xec\\xec"},
      {"el_GR.UTF-9", 7, "3/1/2027, 7:17:35 \\xf0\\xec"},
      // The first and the last entries of each list of territories.
      {"en_UM", 15, "1/3/2027, 3:17:35 PM"},
      {"zh_CN.UTF-8", 3, "2027/01/03, 03:17:35"},
      {"af_ZA", 3, "2027/01/03, 03:17:35"},
      {"ko_KR.UTF-8", 3, "2027-01-03, 03:17:35"},
      {"hu_HU", 3, "2027.01.03, 03:17:35"},
      {"de_DE", 3, "03.01.2027, 03:17:35"},
      {"is_IS", 3, "03.01.2027, 03:17:35"},
      {"fy_NL", 3, "03-01-2027, 03:17:35"},
      {"bn_BD", 3, "03-01-2027, 03:17:35"},
      {"fr_FR", 3, "03/01/2027, 03:17:35"},
      // Only nl-NL and el-GR as Windows' captures show them: the same
      // language elsewhere, or another language there, as its territory.
      {"nl_BE", 3, "03/01/2027, 03:17:35"},
      {"nl_SR", 3, "03/01/2027, 03:17:35"},
      {"nds_NL", 3, "03-01-2027, 03:17:35"},
      {"tr_NL", 3, "03-01-2027, 03:17:35"},
      {"el_CY", 3, "03/01/2027, 03:17:35"},
      {"el_US", 3, "1/3/2027, 3:17:35 AM"},
      {"de_GR", 3, "03/01/2027, 03:17:35"},
      {"en_GR", 3, "03/01/2027, 03:17:35"},
      {"en_US.UTF-8", 11, "1/3/2027, 11:17:35 AM"},
  };
  CharacterType utf8("C.UTF-8");
  for (const auto& c : cases) {
    facts::System info;
    std::tm local{};
    local.tm_year = 127;
    local.tm_mon = 0;
    local.tm_mday = 3;
    local.tm_hour = c.hour;
    local.tm_min = 17;
    local.tm_sec = 35;
    info.boottime = local;
    info.dateform = facts::dateformof(c.locale);
    EXPECT_TRUE(contains(printed(info, printsysteminfo),
                         std::string("\nSystem Boot Time:          ") + c.shown + "\n"))
        << c.locale << ": " << printed(info, printsysteminfo).substr(0, 200);
  }
}

// Each part of one digit padded where the locale pads, to its last: 9, and
// no part of two digits padded.
TEST(SystemInfo, DatesPaddedToTwoDigitsUpToNine) {
  const struct {
    const char* locale;
    int day, month, hour, minute, second;
    const char* shown;
  } cases[] = {
      {"de_DE.UTF-8", 9, 8, 9, 9, 9, "09.09.2027, 09:09:09"},
      {"de_DE.UTF-8", 10, 9, 10, 10, 10, "10.10.2027, 10:10:10"},
      {"en_US.UTF-8", 9, 8, 9, 9, 9, "9/9/2027, 9:09:09 AM"},
      {"en_US.UTF-8", 10, 9, 22, 10, 10, "10/10/2027, 10:10:10 PM"},
  };
  for (const auto& c : cases) {
    facts::System info;
    std::tm local{};
    local.tm_year = 127;
    local.tm_mon = c.month;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    info.boottime = local;
    info.dateform = facts::dateformof(c.locale);
    EXPECT_TRUE(contains(printed(info, printsysteminfo),
                         std::string("\nSystem Boot Time:          ") + c.shown + "\n"))
        << c.locale << ": " << c.shown;
  }
}

// Greek's markers are text as any other: in a character type that has no
// Greek, escaped.
TEST(SystemInfo, GreekMarkersShownAsTheCharacterTypeAllows) {
  CharacterType plain("C");
  facts::System info;
  std::tm local{};
  local.tm_year = 127;
  local.tm_mday = 3;
  local.tm_hour = 7;
  info.boottime = local;
  info.dateform = facts::dateformof("el_GR.UTF-8");
  EXPECT_TRUE(contains(printed(info, printsysteminfo),
                       "\nSystem Boot Time:          3/1/2027, 7:00:00 \\xcf\\x80\\xce\\xbc\n"));
}

// Figures grouped as Windows' captures show each locale: by "." in nl-NL
// and el-GR, by "," in en-US and, where no capture tells, as before.
TEST(SystemInfo, FiguresGroupedByTheLocalesMark) {
  const struct {
    const char* locale;
    const char* shown;
  } cases[] = {
      {"nl_NL.UTF-8", "1.234.567 MB"}, {"el_GR", "1.234.567 MB"}, {"en_US.UTF-8", "1,234,567 MB"},
      {"de_DE.UTF-8", "1,234,567 MB"}, {"", "1,234,567 MB"},      {"nl_BE", "1,234,567 MB"},
      {"fy_NL", "1,234,567 MB"},       {"el_CY", "1,234,567 MB"},
  };
  for (const auto& c : cases) {
    facts::System info;
    info.memory.totalkb = 1234567 * 1024LL;
    info.memory.availablekb = 999 * 1024LL;
    info.numberform = facts::numberformof(c.locale);
    const std::string text = printed(info, printsysteminfo);
    EXPECT_TRUE(contains(text, std::string("\nTotal Physical Memory:     ") + c.shown + "\n"))
        << c.locale << "\n"
        << text;
    EXPECT_TRUE(contains(text, "\nAvailable Physical Memory: 999 MB\n")) << c.locale;
  }
}

// The dates follow the locale of times, the figures that of numbers, each
// as the C library chooses it: LC_ALL, the category's own, then LANG, the
// first set and not empty.
TEST(SystemInfo, LocalesOfDatesAndFiguresAsTheCLibraryChooses) {
  const char* const names[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG"};
  const struct {
    const char* values[4];  // Of names; null for unset.
    const char *time, *numeric;
  } cases[] = {
      {{"nl_NL.UTF-8", "el_GR.UTF-8", "en_US.UTF-8", "de_DE.UTF-8"}, "nl_NL.UTF-8", "nl_NL.UTF-8"},
      {{"", "el_GR.UTF-8", "", "de_DE.UTF-8"}, "el_GR.UTF-8", "de_DE.UTF-8"},
      {{nullptr, nullptr, "nl_NL", "en_GB"}, "en_GB", "nl_NL"},
      {{nullptr, "sv_SE", "el_GR", nullptr}, "sv_SE", "el_GR"},
      {{"", "", "", ""}, nullptr, nullptr},
      {{nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},
  };
  std::optional<std::string> saved[4];
  for (int i = 0; i < 4; ++i) {
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  const auto shown = [](const char* value) { return std::string(value ? value : "(null)"); };
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      if (c.values[i] != nullptr) {
        setenv(names[i], c.values[i], 1);
      } else {
        unsetenv(names[i]);
      }
    }
    const Environment environment = readenvironment();
    EXPECT_EQ(shown(environment.timelocale), shown(c.time)) << shown(c.values[0]);
    EXPECT_EQ(shown(environment.numericlocale), shown(c.numeric)) << shown(c.values[0]);
  }
  for (int i = 0; i < 4; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }

  // Each reaches its own field of the run.
  Environment environment = utcenvironment();
  environment.timelocale = "nl_NL.UTF-8";
  environment.numericlocale = "en_US.UTF-8";
  const std::string dutchdates =
      printed(systemof(TestMachine(typical, environment)), printsysteminfo);
  EXPECT_TRUE(contains(dutchdates, "\nSystem Boot Time:          15-12-2025, 12:00:00\n"))
      << dutchdates;
  EXPECT_TRUE(contains(dutchdates, "\nTotal Physical Memory:     7,850 MB\n")) << dutchdates;
  environment.timelocale = "en_US.UTF-8";
  environment.numericlocale = "nl_NL.UTF-8";
  const std::string dutchfigures =
      printed(systemof(TestMachine(typical, environment)), printsysteminfo);
  EXPECT_TRUE(contains(dutchfigures, "\nSystem Boot Time:          12/15/2025, 12:00:00 PM\n"));
  EXPECT_TRUE(contains(dutchfigures, "\nTotal Physical Memory:     7.850 MB\n")) << dutchfigures;
}

}  // namespace
}  // namespace reports
