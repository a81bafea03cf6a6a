/*
 * Drives a Console against a fake machine and a scripted front end, so that output, keys and clock
 * ticks can be checked without a terminal. A test queues its keys and pauses on the front end
 * first and then calls the reading method that consumes them; a read beyond the end of the script
 * throws ScriptEnded. Written text is checked in the console's screen cells, and what was
 * presented is checked in the front end's copy. Time passes when a test advances the machine,
 * waits, or reads through a scripted pause.
 */
#include "display/console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// The order of the members matters: the machine needs the directory's path, the front end needs
// the machine, and the console needs both. They are built in this order and destroyed in reverse.
struct ConsoleTest : ::testing::Test {
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};

  // Columns and rows are those of the whole screen, counted from 1 with both ends included,
  // whatever window is set.
  std::string Row(int row, int from = 1, int to = 80) {
    return ScreenText(con.screen(), row, from, to);
  }
};

TEST_F(ConsoleTest, WritesWrapAtTheWindowEdgeAndScrollOnlyTheWindow) {
  con.GotoXY(1, 1);
  con.Write("outside");  // stays put when the window below scrolls
  con.SetWindow(10, 5, 14, 6);
  con.TextBackground(colour::kGreen);
  con.Write("abcdefgh");
  EXPECT_EQ(Row(5, 10, 14), "abcde");
  EXPECT_EQ(Row(6, 10, 14), "fgh  ");
  // The cursor is reported relative to the window: three letters on its second row leave it at
  // column 4, which is screen column 13.
  EXPECT_EQ(con.WhereX(), 4);
  EXPECT_EQ(con.WhereY(), 2);

  con.LineEnd();  // on the last row: the window scrolls, its last row blanked in green
  EXPECT_EQ(Row(5, 10, 14), "fgh  ");
  EXPECT_EQ(Row(6, 10, 14), "     ");
  EXPECT_EQ(con.screen().at(12, 6).attr, MakeAttr(colour::kLightGrey, colour::kGreen));
  EXPECT_EQ(Row(1, 1, 7), "outside");
  // Columns 9 and 15 lie directly beside the window, so a wrap or scroll one cell too wide would
  // show here.
  EXPECT_EQ(Row(5, 9, 9), " ");
  EXPECT_EQ(Row(5, 15, 15), " ");
}

TEST_F(ConsoleTest, TheLastCellOfTheWindowScrollsAsOnThePc) {
  con.SetWindow(1, 1, 3, 2);
  con.Write("abcdef");
  // The sixth character fills the last cell and moves the cursor past it, scrolling.
  EXPECT_EQ(Row(1, 1, 3), "def");
  EXPECT_EQ(Row(2, 1, 3), "   ");
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 2);
}

TEST_F(ConsoleTest, NumbersAndColours) {
  con.TextColor(colour::kYellow);
  con.TextBackground(colour::kBlue);
  con.WriteNumber(42, 5);
  con.WriteNumber(123456, 3);
  // 42 is padded on the left to five columns, while 123456 is wider than its 3 and is written in
  // full, giving 11 columns.
  EXPECT_EQ(Row(1, 1, 11), "   42123456");
  // The background is the high digit and the text colour the low one: blue 1 and yellow 14 make
  // 0x1E. White plus 16 below sets the top bit for blinking: 0x80 + 0x10 + 0x0F = 0x9F.
  EXPECT_EQ(con.screen().at(1, 1).attr, 0x1E);
  con.TextColor(colour::kWhite + 16);  // blink
  EXPECT_EQ(con.textAttr(), 0x9F);
  con.NormVideo();
  EXPECT_EQ(con.textAttr(), 0x07);
}

TEST_F(ConsoleTest, ClearAndPositionsAreWindowRelative) {
  con.SetWindow(2, 7, 60, 17);
  con.TextBackground(colour::kGreen);
  con.ClearWindow();
  con.GotoXY(14, 3);
  con.Write("CT1ABC");
  // Window column 14 and row 3 become screen column 2 + 14 - 1 = 15 and row 7 + 3 - 1 = 9.
  EXPECT_EQ(Row(9, 15, 20), "CT1ABC");
  con.GotoXY(0, 3);  // refused
  EXPECT_EQ(con.WhereX(), 20);
  con.GotoXY(60, 1);  // outside the 59-column window: refused
  EXPECT_EQ(con.WhereX(), 20);
  con.SetWindow(0, 0, 81, 26);  // refused
  EXPECT_EQ(con.windowX1(), 2);
}

TEST_F(ConsoleTest, ExtendedKeysArriveInTwoReads) {
  fe.Type("a").Extended(key::kAltF1).Key(key::kEnter);
  EXPECT_EQ(con.ReadKey(), 'a');
  EXPECT_EQ(con.ReadKey(), 0);
  EXPECT_TRUE(con.KeyPressed());  // the scan code is still waiting
  EXPECT_EQ(con.ReadKey(), key::kAltF1);
  EXPECT_EQ(con.ReadKey(), key::kEnter);
  EXPECT_FALSE(con.KeyPressed());
  EXPECT_THROW(con.ReadKey(), ScriptEnded);
}

TEST_F(ConsoleTest, ReadLineEchoesAndTakesBackspace) {
  con.GotoXY(5, 3);
  // The backspace takes the x, so "tes" and "t1" join to "test1". The Up key is consumed without
  // adding anything to the line.
  fe.Type("tesx").Key(key::kBackspace).Type("t1").Extended(key::kUp).Key(key::kEnter);
  EXPECT_EQ(con.ReadLine(), "test1");
  EXPECT_EQ(Row(3, 5, 10), "test1 ");
  EXPECT_EQ(con.WhereY(), 4);
  EXPECT_EQ(con.WhereX(), 1);
}

TEST_F(ConsoleTest, EveryTickReachesTheHandlerEvenWhenTheProgramWasBusy) {
  int ticks = 0;
  // Installing returns the handler that was there before, which is empty the first time.
  EXPECT_FALSE(con.InstallTickHandler([&] { ++ticks; }));
  machine.AdvanceTicks(40);  // the program was busy: nothing pumped meanwhile
  EXPECT_EQ(ticks, 0);
  fe.Key('x');
  // The key is already waiting, yet the 40 ticks owed are delivered before the read returns.
  con.ReadKey();
  EXPECT_EQ(ticks, 40);
  con.Wait(1000000);  // a second is about 18.2 ticks
  EXPECT_GE(ticks, 58);
  EXPECT_LE(ticks, 59);
  auto previous = con.InstallTickHandler({});
  ASSERT_TRUE(previous);
  machine.AdvanceTicks(5);
  con.PumpTicks();
  // With the handler removed, the five new ticks must not be counted; otherwise the total would be
  // at least 63.
  EXPECT_LE(ticks, 59);
}

TEST_F(ConsoleTest, PausesInTheScriptLetTicksRunWhileWaitingForAKey) {
  int ticks = 0;
  con.InstallTickHandler([&] { ++ticks; });
  fe.Pause(std::chrono::milliseconds(1000)).Key('k');
  EXPECT_EQ(con.ReadKey(), 'k');
  EXPECT_GE(ticks, 18);
  EXPECT_EQ(fe.shown(), con.screen());
}

// Idle ticks refresh the screen many times a second: a front end hears only of a change.
TEST_F(ConsoleTest, RefreshPresentsOnlyWhatChangedSinceTheLastPresent) {
  const struct {
    const char* what;
    std::function<void(Console&)> action;
    bool presents;
  } cases[] = {
      {"nothing", [](Console&) {}, false},
      {"a colour alone", [](Console& c) { c.TextColor(colour::kYellow); }, false},
      {"a write", [](Console& c) { c.Write("x"); }, true},
      {"a write to the screen memory", [](Console& c) { c.screen().at(80, 1).ch = 'Z'; }, true},
      {"a clear", [](Console& c) { c.ClearWindow(); }, true},
      {"a scroll",
       [](Console& c) {
         c.GotoXY(1, 25);
         c.LineEnd();
       },
       true},
      {"a cursor move", [](Console& c) { c.GotoXY(5, 5); }, true},
      {"a cursor shape", [](Console& c) { c.SetCursorShape(6, 7); }, true},
  };
  con.Refresh();
  for (const auto& c : cases) {
    // Every case shares one console, so the cursor goes home and is presented before the count is
    // taken. The difference then comes from the action alone.
    con.GotoXY(1, 1);
    con.Refresh();
    const int before = fe.presents();
    c.action(con);
    con.Refresh();
    EXPECT_EQ(fe.presents() - before, c.presents ? 1 : 0) << c.what;
    // Compared even where nothing was presented: the front end's copy must match the screen in
    // either case.
    EXPECT_EQ(fe.shown(), std::as_const(con).screen()) << c.what;
    con.Refresh();
    EXPECT_EQ(fe.presents() - before, c.presents ? 1 : 0) << c.what << ", refreshed again";
  }
}

}  // namespace
}  // namespace miru
