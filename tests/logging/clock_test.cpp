/*
 * Checks the clock code at three levels: the arithmetic that turns a tick count into texts, the
 * timer handler that writes the clock on the console, and the two dialogs for the system time and
 * a contact's stamps. A FakeMachine supplies time and date, a HeadlessFrontEnd supplies scripted
 * keys, and a Console is built on both. A dialog test queues its keys first and then calls the
 * dialog, which reads them until it closes or until the script is empty and ScriptEnded is thrown.
 * Results are read back from the machine, the record or the screen cells.
 */
#include "logging/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using std::chrono::seconds;

// An hour is not 60 whole minutes here: 60 * 1092 = 65520, which leaves 15 ticks of each hour that
// divide to minute 60. The cases below aim at that remainder, where the result must be held at 59.
constexpr std::uint32_t kHour = 65535, kMinute = 1092;

struct TickCase {
  std::uint32_t ticks;
  const char* clock;
  const char* stamp;
};

class TimeFromTicks : public ::testing::TestWithParam<TickCase> {};

TEST_P(TimeFromTicks, GivesClockTextAndContactTime) {
  EXPECT_EQ(ClockText(GetParam().ticks), GetParam().clock);
  EXPECT_EQ(QsoTimeText(GetParam().ticks), GetParam().stamp);
}

// Seconds come from the ticks left after hours and minutes: 100 / 18.21 = 5.49 gives second 5, and
// 1091 / 18.21 = 59.9 gives 59. The largest 32-bit count divides to hour 65537 and must still end
// at 23:59:59.
INSTANTIATE_TEST_SUITE_P(
    Clock, TimeFromTicks,
    ::testing::Values(TickCase{0, "00:00:00", "0000"},
                      TickCase{kHour * 13 + kMinute * 30 + 100, "13:30:05", "1330"},
                      // 18.21 ticks a second: tick 18 is still second 0, tick 19 second 1.
                      TickCase{18, "00:00:00", "0000"}, TickCase{19, "00:00:01", "0000"},
                      TickCase{kHour * 9 + kMinute * 7 + 1091, "09:07:59", "0907"},
                      TickCase{kHour * 23 + kMinute * 59 + 1091, "23:59:59", "2359"},
                      // Minute 60 and hour 24 of the coarse divisors are held in range.
                      TickCase{kHour * 13 + kMinute * 60, "13:59:59", "1359"},
                      TickCase{kHour * 13 + kHour - 1, "13:59:59", "1359"},
                      TickCase{kHour * 24, "23:59:59", "2359"},
                      TickCase{kHour * 24 + 199, "23:59:59", "2359"},
                      TickCase{0xFFFFFFFFu, "23:59:59", "2359"}));

TEST(TimeFromTicks, NeverRunsBackwardsOverTheDay) {
  TimeOfDay last{};
  // A second lasts about 18 ticks, so steps of 7 still land in each one while testing far fewer
  // counts. The range runs past hour 24 to cover the held values as well.
  for (std::uint32_t t = 0; t < kHour * 24 + 300; t += 7) {
    const TimeOfDay now = TimeOfDayFromTicks(t);
    ASSERT_LE(now.minutes, 59) << t;
    ASSERT_LE(now.seconds, 59) << t;
    const int before = (last.hours * 60 + last.minutes) * 60 + last.seconds;
    ASSERT_GE((now.hours * 60 + now.minutes) * 60 + now.seconds, before) << t;
    last = now;
  }
}

TEST(BcdByteText, GivesBothNibblesAsHexDigits) {
  const std::pair<std::uint8_t, const char*> cases[] = {{0x00, "00"}, {0x09, "09"}, {0x10, "10"},
                                                        {0x59, "59"}, {0x99, "99"}, {0xAF, "AF"},
                                                        {0xF0, "F0"}, {0xFF, "FF"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(BcdByteText(value), text) << int{value};
}

TEST(QsoDateText, WritesDayMonthAndTwoDigitYearWithLeadingZeros) {
  EXPECT_EQ(QsoDateText(DosDate{5, 6, 2009}), "050609");
  EXPECT_EQ(QsoDateText(DosDate{31, 12, 1999}), "311299");
  EXPECT_EQ(QsoDateText(DosDate{1, 1, 2000}), "010100");
}

TEST(MachineStamps, ComeFromTheMachinesTimeAndDate) {
  testing::TempDir dir;
  FakeMachine machine(dir.path(), DosDate{5, 6, 2009}, 13, 30, 5);
  EXPECT_EQ(ClockText(machine), "13:30:05");
  EXPECT_EQ(QsoTimeText(machine), "1330");
  EXPECT_EQ(QsoDateText(machine), "050609");
}

// Fills every cell beforehand, so that a write outside the clock's eight cells, or a changed
// colour inside them, shows up when whole screens are compared.
class ClockOnScreen : public ::testing::Test {
 protected:
  ClockOnScreen() {
    // Distinct characters and colours everywhere, the clock label's cyan on row 1.
    for (int row = 1; row <= kScreenHeight; ++row)
      for (int col = 1; col <= kScreenWidth; ++col)
        con.screen().at(col, row) =
            Cell{static_cast<std::uint8_t>('a' + (col + row) % 26),
                 static_cast<std::uint8_t>(row == 1 ? 0x30 + col % 16 : (col * 5 + row) % 128)};
  }

  std::string ClockCells() const { return ScreenText(con.screen(), kClockRow, 71, 78); }

  testing::TempDir dir;
  FakeMachine machine{dir.path(), DosDate{14, 6, 2026}, 13, 30, 5};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  ClockState clock;
};

TEST_F(ClockOnScreen, EighteenthTickWritesOnlyTheEightCharacters) {
  // Row 1 and column 71 lie outside this window of columns 10 to 40 and rows 5 to 15, so the
  // handler must reach the clock's cells without leaving the window, cursor or colours changed.
  con.SetWindow(10, 5, 40, 15);
  con.GotoXY(3, 4);
  con.TextColor(colour::kYellow);
  con.TextBackground(colour::kBlue);
  const WindowState state = SaveWindowState(con);
  const std::uint8_t shapeStart = con.cursorStart(), shapeEnd = con.cursorEnd();
  const Screen before = con.screen();

  for (int i = 0; i < 17; ++i) TimerTickHandler(con, clock);
  EXPECT_EQ(con.screen(), before) << "the clock is written once in 18 ticks";

  TimerTickHandler(con, clock);
  Screen expected = before;
  const std::string text = "13:30:05";
  // Only ch is replaced: the clock must keep the attribute of each cell it writes over.
  for (int i = 0; i < 8; ++i) expected.at(71 + i, 1).ch = static_cast<std::uint8_t>(text[i]);
  EXPECT_EQ(con.screen(), expected);
  EXPECT_EQ(clock.clockTickCount, 0);
  EXPECT_EQ(SaveWindowState(con), state);
  EXPECT_EQ(con.cursorStart(), shapeStart);
  EXPECT_EQ(con.cursorEnd(), shapeEnd);
}

TEST_F(ClockOnScreen, WorkedTicksCountOnlyWhileWanted) {
  InstallTimerTickHandler(con, clock);
  machine.AdvanceTicks(100);
  con.PumpTicks();
  EXPECT_EQ(clock.workedTicks, 100u);
  EXPECT_EQ(clock.clockTickCount, 100 % 18);

  // The screen saver stops the counting; the clock keeps running.
  clock.countWorkedTime = false;
  for (int i = 71; i <= 78; ++i) con.screen().at(i, 1).ch = '-';
  // The 10 ticks carried over and these 26 make 36, two rounds of 18. The last write so falls on
  // the last tick, and the cells can be compared with the machine's present time.
  machine.AdvanceTicks(26);
  con.PumpTicks();
  EXPECT_EQ(clock.workedTicks, 100u);
  EXPECT_EQ(clock.clockTickCount, 0);
  EXPECT_EQ(ClockCells(), ClockText(machine));

  clock.countWorkedTime = true;
  machine.AdvanceTicks(5);
  con.PumpTicks();
  EXPECT_EQ(clock.workedTicks, 105u);
}

TEST_F(ClockOnScreen, InstalledHandlerReplacesThePreviousOne) {
  int oldTicks = 0;
  con.InstallTickHandler([&] { ++oldTicks; });
  // These 3 ticks pass before the exchange and must count for the old handler; the 4 after it go
  // to the new one alone.
  machine.AdvanceTicks(3);
  Console::TickHandler previous = InstallTimerTickHandler(con, clock);
  machine.AdvanceTicks(4);
  con.PumpTicks();
  EXPECT_EQ(oldTicks, 3);
  EXPECT_EQ(clock.workedTicks, 4u);
  ASSERT_TRUE(previous);
  previous();
  EXPECT_EQ(oldTicks, 4);
}

// The time dialogs, driven by scripted keys.
class TimeDialog : public ::testing::Test {
 protected:
  void Start(DosDate date, int hour, int minute, int second) {
    // The console goes first and the machine last, because each is built on the ones after it;
    // emplacing a new machine straight away would destroy the old one under objects that still use
    // it. The window, colours and cursor set at the end are the caller's state that the dialog has
    // to restore.
    con.reset();
    fe.reset();
    machine.emplace(dir.path(), date, hour, minute, second);
    fe.emplace(*machine);
    con.emplace(*fe, *machine);
    con->SetWindow(2, 7, 60, 17);
    con->TextColor(colour::kWhite);
    con->TextBackground(colour::kGreen);
    con->GotoXY(5, 3);
  }
  std::string Row(int row, int from, int to) const {
    return ScreenText(con->screen(), row, from, to);
  }

  testing::TempDir dir;
  std::optional<FakeMachine> machine;
  std::optional<HeadlessFrontEnd> fe;
  std::optional<Console> con;
};

TEST_F(TimeDialog, ShowsTheMachinesTimeAndDate) {
  Start(DosDate{5, 6, 2009}, 13, 30, 5);
  EXPECT_THROW(ConfirmSystemTime(*con, *machine), ScriptEnded);
  EXPECT_NE(Row(10, 45, 72).find(" GMT OK? "), std::string::npos);
  EXPECT_EQ(Row(11, 47, 57), "TIME : 1330");
  EXPECT_EQ(Row(12, 47, 59), "DATE : 050609");
  EXPECT_EQ(con->screen().at(47, 11).attr >> 4, colour::kGreen);
}

TEST_F(TimeDialog, EnterTwiceWithoutTypingSetsOnlyTheDateShown) {
  // Midnight passes while the dialog is open: the date goes back to the one shown, the time
  // keeps running.
  Start(DosDate{14, 6, 2026}, 23, 59, 50);
  // 20 seconds after 23:59:50 it is 00:00:10 on the 15th. Had the first Enter set the time shown,
  // the clock would read 23:59:00 instead.
  fe->Pause(seconds(20)).Key(key::kEnter).Key(key::kEnter);
  ConfirmSystemTime(*con, *machine);
  EXPECT_EQ(machine->Today(), (DosDate{14, 6, 2026}));
  EXPECT_EQ(ClockText(*machine), "00:00:10");
}

// A clock ending in :00 shows that the time was set, since the field holds no seconds; 12:34:56
// shows that it was left alone.
struct TypedCase {
  const char* time;  // typed over the time field, then Enter
  const char* date;  // typed over the date field, then Enter
  const char* clock;
  DosDate today;
};

class TypedTimeAndDate : public TimeDialog, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTimeAndDate, SetsTheMachine) {
  Start(DosDate{14, 6, 2026}, 12, 34, 56);
  fe->Type(GetParam().time).Key(key::kEnter).Type(GetParam().date).Key(key::kEnter);
  ConfirmSystemTime(*con, *machine);
  EXPECT_EQ(ClockText(*machine), GetParam().clock);
  EXPECT_EQ(machine->Today(), GetParam().today);
}

// Hour, minute, day, month and year are read as pieces of two characters, and a leading blank is
// accepted: 930 after a blank is 09:30. The time and the date succeed or fail separately, so 1200
// with 290223 sets the clock to 12:00:00 while 29 February 2023 is refused.
INSTANTIATE_TEST_SUITE_P(
    ConfirmSystemTime, TypedTimeAndDate,
    ::testing::Values(TypedCase{"1415", "010199", "14:15:00", {1, 1, 1999}},
                      TypedCase{"0000", "010150", "00:00:00", {1, 1, 2050}},
                      TypedCase{" 930", "290224", "09:30:00", {29, 2, 2024}},
                      // A piece that is not a number counts as 0.
                      TypedCase{"1A30", "1506X6", "00:30:00", {15, 6, 2000}},
                      // Values the machine refuses leave the clock and the date as they were.
                      TypedCase{"2500", "321226", "12:34:56", {14, 6, 2026}},
                      TypedCase{"1260", "011326", "12:34:56", {14, 6, 2026}},
                      TypedCase{"1200", "290223", "12:00:00", {14, 6, 2026}},
                      // Years above 50 fall in the 1900s, outside the date service's range.
                      TypedCase{"1200", "010175", "12:00:00", {14, 6, 2026}}));

TEST_F(TimeDialog, TypingOnlyTheDateThenEnterOnTheTimeSetsTheTimeShown) {
  Start(DosDate{14, 6, 2026}, 12, 34, 56);
  // Enter on an untouched time normally sets nothing, but a date typed first makes the same Enter
  // set the 1234 shown. The seconds falling from 56 to 00 prove it.
  fe->Key(key::kTab).Type("010199").Extended(key::kUp).Key(key::kEnter).Key(key::kEnter);
  ConfirmSystemTime(*con, *machine);
  EXPECT_EQ(ClockText(*machine), "12:34:00");
  EXPECT_EQ(machine->Today(), (DosDate{1, 1, 1999}));
}

TEST_F(TimeDialog, EscAndTabLeaveWithoutSettingWhatTheyLeave) {
  struct Case {
    const char* name;
    void (*script)(HeadlessFrontEnd&);
    const char* clock;
    DosDate today;
  };
  // Tab on the time drops the typed text and moves to the date, while Tab on the date closes the
  // dialog. In the second case 0101 covers four cells of 140626, so the date set is 010126.
  const Case cases[] = {
      {"Esc on the time",
       [](HeadlessFrontEnd& f) { f.Type("1415").Key(key::kEsc); },
       "12:34:56",
       {14, 6, 2026}},
      {"Tab past the time",
       [](HeadlessFrontEnd& f) { f.Type("1415").Key(key::kTab).Type("0101").Key(key::kEnter); },
       "12:34:56",
       {1, 1, 2026}},
      {"Esc on the date",
       [](HeadlessFrontEnd& f) { f.Key(key::kEnter).Type("010199").Key(key::kEsc); },
       "12:34:56",
       {14, 6, 2026}},
      {"Tab on the date",
       [](HeadlessFrontEnd& f) { f.Key(key::kEnter).Type("010199").Key(key::kTab); },
       "12:34:56",
       {14, 6, 2026}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(DosDate{14, 6, 2026}, 12, 34, 56);
    const Screen before = con->screen();
    const WindowState state = SaveWindowState(*con);
    c.script(*fe);
    ConfirmSystemTime(*con, *machine);
    EXPECT_EQ(ClockText(*machine), c.clock);
    EXPECT_EQ(machine->Today(), c.today);
    // The popup is gone; the caller's window and cursor are back, its background green.
    EXPECT_EQ(con->screen(), before);
    EXPECT_TRUE(con->popups().empty());
    EXPECT_EQ(SaveWindowState(*con), state);
  }
}

class QsoTimeDialog : public ::testing::Test {
 protected:
  QsoTimeDialog() {
    qso.call = "CT1ABC";
    qso.time = "1200";
    qso.date = "140626";
    con.SetWindow(2, 7, 60, 17);
  }
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  QsoRecord qso;
};

TEST_F(QsoTimeDialog, ShowsTheContactsStampsUnderItsCall) {
  EXPECT_THROW(EditQsoDateTime(con, qso), ScriptEnded);
  EXPECT_NE(ScreenText(con.screen(), 10, 35, 62).find(" CT1ABC "), std::string::npos);
  EXPECT_EQ(ScreenText(con.screen(), 11, 37, 47), "TIME : 1200");
  EXPECT_EQ(ScreenText(con.screen(), 12, 37, 49), "DATE : 140626");
  EXPECT_EQ(con.screen().at(37, 11).attr >> 4, colour::kMagenta);
}

TEST_F(QsoTimeDialog, EnterStoresTheTypedTextsCutToTheirFields) {
  // A fifth character fits the time field but not the record.
  fe.Type("13059").Key(key::kEnter).Type("150626").Key(key::kEnter);
  const Screen before = con.screen();
  EditQsoDateTime(con, qso);
  EXPECT_EQ(qso.time, "1305");
  EXPECT_EQ(qso.date, "150626");
  EXPECT_EQ(con.screen(), before);
  EXPECT_TRUE(con.popups().empty());
}

TEST_F(QsoTimeDialog, TextsAreStoredUnchecked) {
  // Typing replaces cell by cell: 99X over 1200 leaves the last 0 and gives 99X0.
  fe.Type("99X").Key(key::kEnter).Type("ABCDEF").Key(key::kEnter);
  EditQsoDateTime(con, qso);
  EXPECT_EQ(qso.time, "99X0");
  EXPECT_EQ(qso.date, "ABCDEF");
}

TEST_F(QsoTimeDialog, LeavingAFieldOtherwiseKeepsItsText) {
  struct Case {
    const char* name;
    void (*script)(HeadlessFrontEnd&);
    const char* time;
    const char* date;
  };
  // The time is stored at its own Enter, so Esc on the date no longer undoes 1305, while Tab drops
  // it. Typing 15 over 140626 gives 150626.
  const Case cases[] = {
      {"Esc on the time", [](HeadlessFrontEnd& f) { f.Type("1305").Key(key::kEsc); }, "1200",
       "140626"},
      {"Tab then Enter",
       [](HeadlessFrontEnd& f) { f.Type("1305").Key(key::kTab).Type("15").Key(key::kEnter); },
       "1200", "150626"},
      {"Down, Up, Enter twice",
       [](HeadlessFrontEnd& f) {
         f.Extended(key::kDown).Extended(key::kUp).Type("1305").Key(key::kEnter).Key(key::kEnter);
       },
       "1305", "140626"},
      {"Esc on the date",
       [](HeadlessFrontEnd& f) { f.Type("1305").Key(key::kEnter).Type("15").Key(key::kEsc); },
       "1305", "140626"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The console and its key script are shared by the cases, so only the record is put back; each
    // script has to close the dialog with its last key.
    qso.time = "1200";
    qso.date = "140626";
    c.script(fe);
    EditQsoDateTime(con, qso);
    EXPECT_EQ(qso.time, c.time);
    EXPECT_EQ(qso.date, c.date);
    EXPECT_TRUE(con.popups().empty());
  }
}

}  // namespace
}  // namespace miru
