/*
 * Drives the log window's paging, stepping, scrolling and jumping commands on filled logs and
 * reads the result back from the screen cells. A typical test fills the log, puts the current
 * contact on a row with Show, runs a command, then compares the session's position with the
 * numbers drawn. Row k must show contact current - currentRow + k, so position and picture have to
 * change together. A mark planted in a row tells a move inside the window from a redraw that would
 * end in the same numbers.
 */
#include "logging/log_window.h"

#include <gtest/gtest.h>

#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "logging/session.h"
#include "session_fixture.h"

namespace miru {
namespace {

using namespace std::chrono_literals;

class LogWindowTest : public testing::SessionTest {
 protected:
  // Window columns from..to of a window row.
  std::string Cells(int row, int from = 1, int to = 59) const {
    // Window row 1 and column 1 lie on kLogWindowY1 and kLogWindowX1 themselves, hence the minus 1
    // on each.
    return ScreenText(con.screen(), kLogWindowY1 + row - 1, kLogWindowX1 + from - 1,
                      kLogWindowX1 + to - 1);
  }

  // The contact number shown on a window row, 0 for a row without one.
  int NumberOnRow(int row) const {
    const std::string text = Cells(row, 4, 7);
    // std::stoi skips the leading spaces of a right-aligned number but throws on a wholly blank
    // field, so the blank row is answered first.
    return text.find_first_not_of(' ') == std::string::npos ? 0 : std::stoi(text);
  }

  void ExpectWindowFrom(int first) const {
    for (int k = 1; k <= kLogRows; ++k) EXPECT_EQ(NumberOnRow(k), first + k - 1) << "row " << k;
  }

  void ExpectPosition(int current, int row) const {
    EXPECT_EQ(s.log.current, current);
    EXPECT_EQ(s.view.currentRow, row);
  }

  // A mark inside the call field of a row; any redraw of that row replaces it.
  void MarkRow(int row) { WriteTextAt(con, 20, row, "#", con.textAttr()); }
  bool Marked(int row) const { return Cells(row, 20, 20) == "#"; }
};

TEST_F(LogWindowTest, RowLayoutPlacesEveryFieldAndDrawsInOrder) {
  QsoRecord& qso = s.log.at(12);
  qso.time = "1234";
  qso.call = "CT1ABC";
  qso.band = "160";  // a full band text: its cleared cell is the first of the report
  qso.reportSent = "59";
  qso.reportReceived = "57";
  qso.exchangeReceived = "013";
  qso.points = 3;
  qso.countryPrefix = "CT";
  qso.district = "LX_";
  s.log.next = 13;
  // The band starts in column 29 and its padding clears column 32, where the report begins. The
  // report must therefore be drawn after the band, or the 5 of its 59 would be wiped out.
  DrawLogRow(con, s.log, 12, 4);

  //                    1234567890123456789012345678901234567890123456789012345678 9
  const std::string row = "     12 1234 CT1ABC         16059  57 013  3 CT     LX_    ";
  EXPECT_EQ(Cells(4), row);
  EXPECT_EQ(con.screen().at(kLogWindowX1 + 13, kLogWindowY1 + 3).attr,
            MakeAttr(colour::kWhite, colour::kGreen));
}

TEST_F(LogWindowTest, WriteFieldPaddedClearsOneCellMoreThanTheWidth) {
  WriteTextAt(con, 1, 2, std::string(59, 'x'), con.textAttr());
  // A width of 4 at column 10 covers columns 10 to 13 and the extra cell is 14, so the old x
  // survives in 9 and 15 only.
  WriteFieldPadded(con, 10, 2, 4, "AB");
  EXPECT_EQ(Cells(2, 9, 15), "xAB   x");
}

TEST_F(LogWindowTest, RowsBeyondTheSlotsAreBlank) {
  AllocateLog(s.log, 15 * kBytesPerContact);
  ASSERT_EQ(s.log.capacity, 15);
  Fill(14);
  WriteTextAt(con, 1, 3, std::string(59, 'x'), con.textAttr());
  // Row 1 shows contact 13, so row 3 is contact 15 and row 4 would be 16, one past the capacity.
  // The x's written there beforehand prove that such a row is cleared and not just skipped.
  Show(13, 1);
  EXPECT_EQ(NumberOnRow(3), 15);  // the entry line, the last slot
  EXPECT_EQ(Cells(4), std::string(59, ' '));
  EXPECT_EQ(Cells(11), std::string(59, ' '));

  // A full log still shows its entry line, which can never be finished.
  Fill(15);
  WriteTextAt(con, 1, 4, std::string(59, 'x'), con.textAttr());
  Show(16, 4);
  EXPECT_EQ(NumberOnRow(4), 16);
  EXPECT_EQ(Cells(5), std::string(59, ' '));
}

TEST_F(LogWindowTest, RowsBelowTheEntryLineShowTheFollowingNumbersWithZeroPoints) {
  Fill(30);
  s.log.current = 28;
  s.view.currentRow = 1;
  RedrawLogWindow(s, Alignment::Top);
  ExpectWindowFrom(28);
  EXPECT_EQ(Cells(3, 14, 19), "EA30XX");
  EXPECT_EQ(Cells(4, 14, 28), std::string(15, ' '));  // the entry line, nothing typed yet
  EXPECT_EQ(Cells(6), "     33" + std::string(36, ' ') + "0" + std::string(15, ' '));
}

TEST_F(LogWindowTest, BottomAlignedRedrawEndsOnTheCurrentContact) {
  Fill(30);
  s.log.current = 25;
  RedrawLogWindow(s, Alignment::Bottom);
  // With 11 rows and contact 25 on the last, row 1 shows 25 - 11 + 1 = 15.
  ExpectWindowFrom(15);
}

TEST_F(LogWindowTest, PageUpFromTheEntryLineRedrawsOnceThenAtEveryStep) {
  Fill(30);
  Show(31, 11);
  PageUp(s);
  // A page is 11 contacts: 31 - 11 = 20, which lies one above the old top row 21, so the window is
  // redrawn with 20 on row 1.
  ExpectPosition(20, 1);
  ExpectWindowFrom(20);
  EXPECT_EQ(NumberOnRow(11), 30);

  PageUp(s);
  ExpectPosition(9, 1);
  ExpectWindowFrom(9);
}

TEST_F(LogWindowTest, PageUpNearTheStartStopsOnContactOneWithoutRedrawing) {
  Fill(30);
  Show(5, 5);
  MarkRow(3);
  PageUp(s);
  ExpectPosition(1, 1);
  // 5 - 11 is below 1 and is held at 1. The window already began there, so the rows stay as they
  // were and the mark survives.
  EXPECT_TRUE(Marked(3));
  ExpectWindowFrom(1);
}

TEST_F(LogWindowTest, PageDownStopsOnTheEntryLine) {
  Fill(30);
  Show(25, 1);
  MarkRow(2);
  PageDown(s);
  // The window shows 25 to 35, and a full page from 25 would pass the entry line. The move ends on
  // 31, already visible on row 31 - 25 + 1 = 7, so nothing is redrawn.
  ExpectPosition(31, 7);
  EXPECT_TRUE(Marked(2));
  EXPECT_EQ(NumberOnRow(7), 31);
}

TEST_F(LogWindowTest, PagesHideTheCursorAndPutTheModesShapeBack) {
  Fill(30);
  Show(31, 11);
  s.editor.insertMode = true;
  PageUp(s);
  EXPECT_EQ(con.cursorStart(), 0);
  EXPECT_EQ(con.cursorEnd(), 31);
  s.editor.insertMode = false;
  PageDown(s);
  EXPECT_EQ(con.cursorStart(), 30);
  EXPECT_EQ(con.cursorEnd(), 31);
}

// Every move keeps row k showing contact current - currentRow + k.
TEST_F(LogWindowTest, MovesKeepTheWindowInStepWithTheCurrentContact) {
  Fill(40);
  Show(41, 11);
  struct Move {
    const char* name;
    void (*run)(Session&);
  };
  // The mix turns direction in mid-window as well as at its edges, where a row and a contact
  // number updated separately would drift apart. The closing PageDowns bring it back to the entry
  // line.
  const Move moves[] = {{"PageUp", PageUp},     {"StepDown", StepDown}, {"PageUp", PageUp},
                        {"PageUp", PageUp},     {"StepUp", StepUp},     {"PageDown", PageDown},
                        {"StepUp", StepUp},     {"PageUp", PageUp},     {"PageUp", PageUp},
                        {"StepUp", StepUp},     {"PageDown", PageDown}, {"PageDown", PageDown},
                        {"StepDown", StepDown}, {"PageDown", PageDown}, {"PageDown", PageDown},
                        {"PageDown", PageDown}, {"StepDown", StepDown}};
  for (const Move& move : moves) {
    SCOPED_TRACE(move.name);
    move.run(s);
    // These are assertions because a row outside the window would make the comparison after them
    // meaningless.
    ASSERT_GE(s.view.currentRow, 1);
    ASSERT_LE(s.view.currentRow, kLogRows);
    ExpectWindowFrom(s.log.current - s.view.currentRow + 1);
  }
  ExpectPosition(41, 11);
}

TEST_F(LogWindowTest, StepsStopAtTheEndsOfTheLog) {
  Fill(5);
  Show(1, 1);
  StepUp(s);
  ExpectPosition(1, 1);
  Show(6, 6);
  StepDown(s);
  ExpectPosition(6, 6);
}

TEST_F(LogWindowTest, ScrollToLastIsStoppedByAKeyThatIsThrownAway) {
  Fill(100);
  Show(1, 1);
  // The scroll looks for a key after each step: twenty looks find none, the next finds Z.
  for (int i = 0; i < 20; ++i) fe.Pause(1ms);
  fe.Type("Z").Pause(1ms).Type("A");
  ScrollToLast(s);

  // Twenty-one looks mean twenty-one steps, so contact 1 becomes 22, on the last row.
  ExpectPosition(22, 11);
  ExpectWindowFrom(12);
  EXPECT_EQ(fe.cursor().shapeStart, 32);  // hidden while the log scrolled by
  // The console has its overwrite shape back although the front end still holds the hidden one.
  EXPECT_EQ(con.cursorStart(), 30);
  // Z was consumed by stopping the scroll, while A stays queued for the next reader.
  ASSERT_EQ(fe.pending(), 1u);
  EXPECT_EQ(con.ReadKey(), 'A');
}

TEST_F(LogWindowTest, ScrollsRunToTheEndsWhenNoKeyComes) {
  Fill(30);
  Show(31, 11);
  ScrollToFirst(s);
  ExpectPosition(1, 1);
  ExpectWindowFrom(1);

  ScrollToLast(s);
  ExpectPosition(31, 11);
  ExpectWindowFrom(21);
}

TEST_F(LogWindowTest, JumpsNeedTenContacts) {
  Fill(9);
  Show(5, 5);
  MarkRow(1);
  // Comparing the whole screen also catches a redraw outside the rows or a change of colour alone.
  const Screen before = con.screen();
  JumpToFirst(s);
  JumpToLast(s);
  ExpectPosition(5, 5);
  EXPECT_EQ(con.screen(), before);

  Fill(10);
  Show(5, 5);
  JumpToLast(s);
  ExpectPosition(11, 11);
  ExpectWindowFrom(1);
  // Column 14 is the first cell of the call field, so typing can start there after a jump.
  EXPECT_EQ(con.WhereX(), 14);
  EXPECT_EQ(con.WhereY(), 11);

  JumpToFirst(s);
  ExpectPosition(1, 1);
  ExpectWindowFrom(1);
  EXPECT_EQ(con.WhereX(), 14);
  EXPECT_EQ(con.WhereY(), 1);
}

struct TailCase {
  int contacts;
  int entryRow;
  int firstShown;  // the contact on row 1
};

class ShowLogTailTest : public LogWindowTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(ShowLogTailTest, EntryLineBelowTheLastContacts) {
  const TailCase c = GetParam();
  Fill(c.contacts);
  // The tail view starts from the last contact, or 0 in an empty log, and moves current on to the
  // entry line itself.
  s.log.current = c.contacts;
  ShowLogTail(s);

  ExpectPosition(c.contacts + 1, c.entryRow);
  for (int row = 1; row <= c.entryRow; ++row) {
    EXPECT_EQ(NumberOnRow(row), c.firstShown + row - 1) << "row " << row;
  }
  for (int row = c.entryRow + 1; row <= kLogRows; ++row) {
    EXPECT_EQ(Cells(row), std::string(59, ' ')) << "row " << row;
  }
}

// The entry line stops at row 10, leaving row 11 blank. With 25 contacts the entry is 26, so row 1
// shows 26 - 10 + 1 = 17. Nine contacts still fit from contact 1, and ten are the first to push it
// out.
INSTANTIATE_TEST_SUITE_P(Logs, ShowLogTailTest,
                         ::testing::Values(TailCase{0, 1, 1}, TailCase{3, 4, 1}, TailCase{9, 10, 1},
                                           TailCase{10, 10, 2}, TailCase{25, 10, 17}));

}  // namespace
}  // namespace miru
