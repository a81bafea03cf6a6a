/*
 * Checks the conversion of a time of day to ticks, DOS wildcard matching, and the fake machine's
 * settable clock and file search. ReadBack undoes the tick conversion with the program's own
 * divisors, so a wrong count shows up as a wrong hour, minute or second. The FakeMachine tests run
 * over a temporary folder and compare its clock with TicksOfTimeOfDay.
 */
#include "display/machine/machine.h"

#include <gtest/gtest.h>

#include "display/machine/fake_machine.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// The program turns ticks into a time with 65535 ticks an hour, 1092 a minute and 18.21 a
// second; the ticks of every true time must give that time back.
struct ClockOfTicks {
  int hour, minute, second;
};
// Each division truncates and leaves its remainder for the next unit: 884715 ticks give hour 13,
// remainder 32760, minute 30, second 0. A remainder of 65520 or more within the hour would read
// back as minute 60.
ClockOfTicks ReadBack(std::uint32_t t) {
  const int hour = static_cast<int>(t / 65535);
  t %= 65535;
  const int minute = static_cast<int>(t / 1092);
  t %= 1092;
  return {hour, minute, static_cast<int>(t / 18.21)};
}

TEST(TicksOfTimeOfDay, GiveBackTheTrueTimeForEverySecondOfTheDay) {
  for (int h = 0; h < 24; ++h)
    for (int m = 0; m < 60; ++m)
      for (int s = 0; s < 60; ++s)
        for (int ms : {0, 500, 999}) {
          // Truncation makes the start of a second delicate: for 00:00:01.000 a count of 18 would
          // read back as second 0, since 18 / 18.21 is below 1.
          const ClockOfTicks c = ReadBack(TicksOfTimeOfDay(h, m, s, ms));
          ASSERT_EQ(c.hour, h) << h << ":" << m << ":" << s << "." << ms;
          ASSERT_EQ(c.minute, m) << h << ":" << m << ":" << s << "." << ms;
          ASSERT_EQ(c.second, s) << h << ":" << m << ":" << s << "." << ms;
        }
}

TEST(TicksOfTimeOfDay, GrowWithinASecond) {
  EXPECT_LT(TicksOfTimeOfDay(10, 0, 5, 0), TicksOfTimeOfDay(10, 0, 5, 600));
  EXPECT_LT(TicksOfTimeOfDay(10, 0, 5, 999), TicksOfTimeOfDay(10, 0, 6, 0));
  EXPECT_EQ(TicksOfTimeOfDay(0, 0, 0, 0), 0u);
}

TEST(MatchesDosPattern, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"TEST.PAR", "*.PAR", true},   {"test.par", "*.PAR", true},
      {"TEST.PARX", "*.PAR", false}, {"TEST.LOG", "*.PAR", false},
      {"A.PAR", "?.PAR", true},      {"AB.PAR", "?.PAR", false},
      {".PAR", "*.PAR", true},       {"X", "*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesDosPattern(c.name, c.pattern), c.match) << c.name;
}

TEST(FakeMachine, SetsTimeAndDateThroughAnOffsetAndRefusesWhatIsOutOfRange) {
  testing::TempDir dir;
  FakeMachine machine(dir.path(), DosDate{14, 6, 2026}, 23, 59, 0);
  EXPECT_EQ(machine.Today(), (DosDate{14, 6, 2026}));
  // The clock goes back from 23:59 to 13:30, yet the date must not move.
  ASSERT_TRUE(machine.SetTime(13, 30, 0, 0));
  EXPECT_EQ(machine.TicksSinceMidnight(), TicksOfTimeOfDay(13, 30, 0, 0));
  EXPECT_EQ(machine.Today(), (DosDate{14, 6, 2026}));
  machine.Advance(std::chrono::minutes(2));  // the set clock runs on
  EXPECT_EQ(machine.TicksSinceMidnight(), TicksOfTimeOfDay(13, 32, 0, 0));

  ASSERT_TRUE(machine.SetDate(1, 1, 1999));
  EXPECT_EQ(machine.Today(), (DosDate{1, 1, 1999}));
  EXPECT_EQ(machine.TicksSinceMidnight(), TicksOfTimeOfDay(13, 32, 0, 0));

  EXPECT_FALSE(machine.SetTime(25, 0, 0, 0));
  EXPECT_FALSE(machine.SetDate(1, 13, 2026));
  EXPECT_FALSE(machine.SetDate(30, 2, 2024));
  EXPECT_TRUE(machine.SetDate(29, 2, 2024));
  EXPECT_EQ(machine.Today(), (DosDate{29, 2, 2024}));
  // Neither the refused calls nor the accepted leap day may disturb the time of day.
  EXPECT_EQ(machine.TicksSinceMidnight(), TicksOfTimeOfDay(13, 32, 0, 0));
}

TEST(FakeMachine, FindsFilesOfItsFolderOnly) {
  testing::TempDir dir;
  dir.Write("B.PAR", "x");
  dir.Write("A.PAR", "x");
  dir.Write("A.LOG", "x");
  FakeMachine machine(dir.path());
  // B.PAR was written first, so the expected order is by name, not by creation.
  EXPECT_EQ(machine.FindFiles("*.PAR"), (std::vector<std::string>{"A.PAR", "B.PAR"}));
  EXPECT_TRUE(machine.FileExists("A.LOG"));
  EXPECT_FALSE(machine.FileExists("C.LOG"));
}

}  // namespace
}  // namespace miru
