// The call field's operations on the log: band change, FIND, JUMP TO and the change of points.

#include <gtest/gtest.h>

#include <string>

#include "contestlog/band_book.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/terminal/headless_front_end.h"
#include "logging/band_change.h"
#include "logging/change_points.h"
#include "logging/editors.h"
#include "logging/find_qso.h"
#include "logging/jump_to_qso.h"
#include "logging/statistics.h"
#include "session_fixture.h"

namespace miru {
namespace {

constexpr std::uint8_t kHighlighted = 0x6F;  // white on brown
constexpr int kCallColumn = 14;

// Every test starts on the entry line: 30 contacts are filled in and slot 31, the one being
// entered, is current on window row 11. A test that needs a logged contact calls Show again with
// its number and row.
class BrowseKeysTest : public testing::SessionTest {
 protected:
  BrowseKeysTest() {
    Fill(30);
    Show(31, 11);
  }

  // Edits the call of whichever contact is current, on its window row. Keys must be queued in fe
  // beforehand; once they run out while the editor still reads, ScriptEnded is thrown instead of
  // an exit code coming back.
  EditorExitCode Call() {
    return EditCallField(s, kCallColumn, s.view.currentRow, 14, s.log.currentRecord().call);
  }
  // The panel row of a band (80 m on screen row 8 ... 10 m on row 12).
  std::uint8_t PanelAttr(BandIndex band) const {
    return con.screen().at(kStatsX1 + 1, kStatsY1 + band + 4).attr;
  }
  // Text of a log window row, window columns from..to.
  std::string WindowText(int row, int from, int to) const {
    // Rows and columns are window coordinates that start at 1, hence the -1 on each when they are
    // turned into screen positions.
    return ScreenText(con.screen(), kLogWindowY1 + row - 1, kLogWindowX1 + from - 1,
                      kLogWindowX1 + to - 1);
  }
  // The window shows the current contact on the current row.
  void ExpectCurrentShown() const {
    EXPECT_EQ(WindowText(s.view.currentRow, 4, 7), ContactNumberText(s.log.current).str());
  }
};

TEST_F(BrowseKeysTest, BandKeysOnTheEntryLineCycleFrom80To10AndMoveThePanelHighlight) {
  struct Case {
    BandIndex from;
    std::uint8_t scan;
    BandIndex to;
  };
  const Case cases[] = {
      {4, key::kAltF1, 5}, {6, key::kAltF1, 2},    {2, key::kAltF2, 6},
      {5, key::kAltF2, 4}, {3, key::kCtrlPgUp, 3}, {3, key::kCtrlF4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.from} << " scan " << int{c.scan});
    s.currentBand = c.from;
    fe.Extended(c.scan);
    EXPECT_EQ(Call(), ExitPaged);
    EXPECT_EQ(s.currentBand, c.to);
    EXPECT_EQ(s.log.currentRecord().band, BandTable[c.to]);
    EXPECT_EQ(WindowText(11, 29, 31), BandTable[c.to].str());
    // Checks the other rows too, so a highlight left behind on the old band fails. The loop starts
    // at 2 because the panel has no row for 160 m.
    for (BandIndex b = 2; b <= kBandCount; ++b) {
      EXPECT_EQ(PanelAttr(b) == kHighlighted, b == c.to) << "panel row of band " << int{b};
    }
  }
}

TEST_F(BrowseKeysTest, BandKeysOnALoggedContactCycleThroughAllSixBandsAndStoreItAtOnce) {
  struct Case {
    const char* from;
    std::uint8_t scan;
    const char* to;
  };
  const Case cases[] = {
      {"10 ", key::kAltF1, "160"}, {"160", key::kAltF1, "80 "},    {"160", key::kAltF2, "10 "},
      {"20 ", key::kAltF2, "40 "}, {"20 ", key::kCtrlPgDn, "20 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " scan " << int{c.scan});
    s.log.at(5).band = c.from;
    // Puts the starting band in the file first, so the StoredRecord check below can only pass if
    // the key itself wrote the new one.
    StoreChangedContacts(s.log, s.logFiles());
    Show(5, 5);
    // With the book emptied, a count above zero can only come from a recount, and the case without
    // a move must leave it at 0.
    s.book = BandBook{};
    fe.Extended(c.scan);
    EXPECT_EQ(Call(), ExitPaged);
    EXPECT_EQ(s.log.at(5).band, c.to);
    EXPECT_EQ(StoredRecord(s.log, 5).band, c.to);
    EXPECT_EQ(WindowText(5, 29, 31), c.to);
    EXPECT_EQ(s.currentBand, 4) << "the band of new contacts stays";
    // The string_view makes this a comparison of the text; two const char pointers would be
    // compared by address.
    if (std::string_view(c.from) == c.to) {
      EXPECT_EQ(s.book.totals[4].qsoCount, 0) << "no move, no recount";
      continue;
    }
    // Recounted: the other 29 on 20 m with their point each; the moved call, which this
    // session's empty country table resolves to nothing, on its new band with none.
    const BandIndex to = BandIndexOf(c.to);
    EXPECT_EQ(s.book.totals[to].qsoCount, 1);
    EXPECT_EQ(s.book.totals[to].pointTotal, 0);
    EXPECT_EQ(s.book.totals[4].qsoCount, 29);
    EXPECT_EQ(ScreenText(con.screen(), kStatsY1 + 8, kStatsX1 + 1, kStatsX1 + 17),
              "20   29   0    29")
        << "the panel follows at once";
  }
}

TEST_F(BrowseKeysTest, EntryLineBandSetFromOutsideKeepsTheCursorInTheLogWindow) {
  // Column 17 is neither the start of the window nor the call column, so the position can only
  // match afterwards if it was restored.
  con.GotoXY(17, 11);
  SetEntryLineBand(s, 3);
  EXPECT_EQ(s.currentBand, 3);
  EXPECT_EQ(WindowText(11, 29, 31), "40 ");
  EXPECT_EQ(PanelAttr(3), kHighlighted);
  EXPECT_EQ(con.windowX1(), kLogWindowX1);
  EXPECT_EQ(con.WhereX(), 17);
  EXPECT_EQ(con.WhereY(), 11);
}

TEST_F(BrowseKeysTest, FindSearchesBackFromTheContactBeforeTheCurrentOne) {
  // Calls without digits that could match a number by accident.
  for (int i = 1; i <= 30; ++i) {
    std::string call = "KAZZ";
    // Contact 1 becomes KBZZ, 2 becomes KCZZ and 26 becomes KAZZ. Contact 27 repeats KBZZ, but the
    // KBZZ cases start below it, so only contact 1 could match there.
    call[1] = static_cast<char>('A' + i % 26);
    s.log.at(i).call = call;
  }
  s.log.at(20).call = "CT1123";
  s.log.at(3).call = "CT1QQ";
  struct Case {
    const char* typed;
    int from;
    int found;
  };
  const Case cases[] = {
      {"12", 31, 20},   // a later call that contains 12 comes first
      {"12", 19, 12},   // the number itself
      {"ct1q", 31, 3},  // typed in lower case
      {"nothing", 31, 1},       {"", 31, 1},
      {"KBZZ", 2, 1},            // contact 1 is never tested, the search ends there
      {"KBZZ", 1, 1},            // from contact 1 nothing moves
      {"1234567890123", 31, 1},  // only 12 characters are read: 123456789012 matches nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "\"" << c.typed << "\" from " << c.from);
    // Below contact 11 the row equals the number, which puts contact 1 on the top row.
    Show(c.from, c.from >= 11 ? 11 : c.from);
    fe.Type(c.typed).Key(key::kEnter);
    s.editor.insertMode = true;
    FindQso(s);
    EXPECT_EQ(s.log.current, c.found);
    ExpectCurrentShown();
    EXPECT_TRUE(con.popups().empty());
    EXPECT_EQ(con.windowY1(), kLogWindowY1);
    EXPECT_EQ(con.cursorStart(), 0) << "the insert mode's cursor";
  }
}

TEST(QsoMatchesSearchTest, ANumberWithoutBlanksOrAPartOfTheCall) {
  ContestLog log;
  log.slots.resize(2);
  log.at(1).number = ContactNumberText(12);
  log.at(1).call = "EA3XYZ";
  EXPECT_TRUE(QsoMatchesSearch(log, 1, "12"));
  // The stored number is padded on the left, but it is compared without its blanks, so a padded
  // search text fails.
  EXPECT_FALSE(QsoMatchesSearch(log, 1, "  12"));
  // A number has to match as a whole, while a call matches on any part. The empty text is in every
  // call and is refused all the same.
  EXPECT_FALSE(QsoMatchesSearch(log, 1, "1"));
  EXPECT_TRUE(QsoMatchesSearch(log, 1, "3XY"));
  EXPECT_FALSE(QsoMatchesSearch(log, 1, ""));
}

TEST_F(BrowseKeysTest, JumpToMakesALoggedContactCurrentOnTheTopRow) {
  fe.Type("7").Key(key::kEnter);
  JumpToQso(s);
  EXPECT_EQ(s.log.current, 7);
  EXPECT_EQ(s.view.currentRow, 1);
  EXPECT_EQ(WindowText(1, 4, 7), "   7");
  EXPECT_EQ(WindowText(11, 4, 7), "  17");
  EXPECT_EQ(con.WhereX(), kCallColumn);
  EXPECT_EQ(con.WhereY(), 1);
  EXPECT_TRUE(con.popups().empty());

  // Only 1 to 30 can be jumped to: 31 is the entry line itself and 32 lies past it.
  for (const char* typed : {"0", "31", "32", "AB", "", "7X", "99999999999"}) {
    SCOPED_TRACE(typed);
    Show(25, 5);
    // A copy of the whole screen, so any trace left by the prompt or a needless scroll shows up.
    const Screen before = con.screen();
    fe.Type(typed).Key(key::kEnter);
    JumpToQso(s);
    EXPECT_EQ(s.log.current, 25);
    EXPECT_EQ(s.view.currentRow, 5);
    EXPECT_EQ(con.screen(), before);
  }
}

TEST(WholeNumberTest, DigitsWithBlanksAroundThem) {
  EXPECT_EQ(WholeNumber("12"), 12);
  EXPECT_EQ(WholeNumber(" 12 "), 12);
  EXPECT_EQ(WholeNumber("1 2"), std::nullopt);
  EXPECT_EQ(WholeNumber("-3"), std::nullopt);
  EXPECT_EQ(WholeNumber("   "), std::nullopt);
  // This value would fit a 32-bit int, so the refusal comes from a tighter limit than the type's
  // range.
  EXPECT_EQ(WholeNumber("1234567890"), std::nullopt);
}

TEST_F(BrowseKeysTest, PointsGoUpToNineAndDownToZeroWithTheirBandsTotal) {
  struct Case {
    int points;
    int ups, downs;
    int result;
  };
  // 7 with three Ups goes 8, 9 and stays at 9, so the band total goes from 100 to 102. 2 with one
  // Up and two Downs goes 3, 2, 1, for a total of 99.
  const Case cases[] = {{7, 3, 0, 9}, {0, 0, 1, 0}, {2, 1, 2, 1}, {9, 0, 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.points << " +" << c.ups << " -" << c.downs);
    Show(5, 5);
    s.log.at(5).points = static_cast<std::uint8_t>(c.points);
    StoreChangedContacts(s.log, s.logFiles());
    // These totals don't agree with the contacts on purpose: a recount would replace them, while
    // adding the difference keeps the 100 as its base and leaves band 3 at 50.
    s.book.totals[4].pointTotal = 100;
    s.book.totals[3].pointTotal = 50;
    fe.Key(key::kCtrlP);
    for (int i = 0; i < c.ups; ++i) fe.Extended(key::kUp);
    fe.Extended(key::kLeft);  // other extended keys change nothing
    for (int i = 0; i < c.downs; ++i) fe.Extended(key::kDown);
    fe.Key(key::kEsc);
    // Esc ends only the change of points. The editor then asks for another key and finds the
    // script empty, so the checks below see what was stored without leaving the field.
    EXPECT_THROW(Call(), ScriptEnded) << "the call editor goes on";
    EXPECT_EQ(s.log.at(5).points, c.result);
    EXPECT_EQ(StoredRecord(s.log, 5).points, c.result) << "stored at once";
    EXPECT_EQ(s.book.totals[4].pointTotal, 100 + c.result - c.points);
    EXPECT_EQ(s.book.totals[3].pointTotal, 50);
    EXPECT_EQ(WindowText(5, 44, 44), std::to_string(c.result));
    const std::string total = std::to_string(100 + c.result - c.points);
    EXPECT_EQ(ScreenText(con.screen(), kStatsY1 + 8, kStatsX1 + 13, kStatsX1 + 17),
              std::string(5 - total.size(), ' ') + total)
        << "the 20 m row of the panel";
    EXPECT_EQ(con.WhereX(), kCallColumn);
    EXPECT_EQ(con.WhereY(), 5);
  }
}

TEST_F(BrowseKeysTest, CtrlPOnTheEntryLineDoesNothing) {
  s.log.currentRecord().points = 3;
  // The Up is the call editor's own then: a step up to contact 30.
  fe.Key(key::kCtrlP).Extended(key::kUp);
  EXPECT_EQ(Call(), ExitRedisplay);
  EXPECT_EQ(s.log.at(31).points, 3);
}

}  // namespace
}  // namespace miru
