/*
 * Checks the statistics panel by refreshing it from a band book and comparing its rows, colours
 * and computed totals. A refresh recounts the multipliers of each band from the book's lists,
 * writes those counts back into the book, sums bands 2 to 6 into the score totals and draws the
 * result. Band 1, 160 m, has no row and adds nothing to the sums. Drawing must end with the log
 * window current again, so several tests check that too. The parameterised cases at the end cover
 * the hourly rate and the worked time.
 */
#include "logging/statistics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/console/popups.h"
#include "display/machine/fake_machine.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Timer ticks counted as one hour. The rate and the worked time both divide by it.
constexpr std::uint32_t kHour = 65535;
constexpr std::uint8_t kPanelAttr = 0x3F;      // white on cyan
constexpr std::uint8_t kHighlightAttr = 0x6F;  // white on brown

// The row is 19 cells wide but longer in bytes, because the line character takes three bytes in
// UTF-8. Index by cell only in rows without it.
std::string DoubleLine() {
  std::string line = " ";
  for (int i = 0; i < 17; ++i) line += "\u2550";
  return line + " ";
}

// The panel of an empty contest, row by row, 19 cells each.
std::vector<std::string> EmptyPanel() {
  // Panel row r is element r - 1. Bands 2 to 6 take rows 7 to 11, so a band's row is its index
  // plus 5.
  const std::string dashes = " ----------------- ";
  return {DoubleLine(),          "     STATISTICS    ",
          DoubleLine(),          dashes,
          " BAN QSO MULT  POI ", dashes,
          " 80    0   0     0 ", " 40    0   0     0 ",
          " 20    0   0     0 ", " 15    0   0     0 ",
          " 10    0   0     0 ", dashes,
          " TOTAL     0     0 ", DoubleLine(),
          " #QSO           0  ", " #QSO/hour      0  ",
          DoubleLine(),          " SCORE          0  ",
          DoubleLine(),          "  EFECT. WKD  TIME ",
          "   0 HOUR  0 MIN   ", DoubleLine()};
}

// Writes from the first entry on, so a second use on the same band replaces entries and does not
// append. Entries beyond the new ones stay.
void AddMults(BandBook& book, BandIndex band, std::vector<const char*> entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) book.lists[band].entries[i] = entries[i];
}

class StatisticsPanel : public ::testing::Test {
 protected:
  // Panel row 1..22 as text.
  std::string PanelRow(int row) const {
    return ScreenText(con.screen(), kStatsY1 + row - 1, kStatsX1, kStatsX2);
  }
  std::vector<std::string> Panel() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= 22; ++row) rows.push_back(PanelRow(row));
    return rows;
  }
  // next is the number of the entry line, one more than the contacts logged, and count is the
  // figure for the #QSO row. The two are passed separately and may differ.
  void Refresh(BandIndex band, int next, std::uint32_t worked, std::uint16_t count) {
    RefreshStatistics(con, book, totals, band, next, worked, count);
  }
  // The log window has 59 columns and 11 rows, with the cursor home and white on green. Code that
  // writes after a refresh relies on this state.
  void ExpectLogWindowCurrent() const {
    EXPECT_EQ(con.windowX1(), 2);
    EXPECT_EQ(con.windowY1(), 7);
    EXPECT_EQ(con.windowX2(), 60);
    EXPECT_EQ(con.windowY2(), 17);
    EXPECT_EQ(con.WhereX(), 1);
    EXPECT_EQ(con.WhereY(), 1);
    EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
  }
  // The panel row of each highlighted cell's band row, 0 where none.
  std::vector<int> HighlightedRows() const {
    std::vector<int> rows;
    for (int row = kStatsY1; row <= kStatsY2; ++row) {
      for (int col = kStatsX1; col <= kStatsX2; ++col) {
        const std::uint8_t attr = con.screen().at(col, row).attr;
        // A cell that is not in the panel colour must have the highlight colour, so a stray third
        // colour fails here as well.
        if (attr == kPanelAttr) continue;
        EXPECT_EQ(attr, kHighlightAttr) << col << "," << row;
        // The scan goes row by row, so comparing with the last entry is enough to list a row once
        // however many of its cells are lit.
        if (rows.empty() || rows.back() != row - kStatsY1 + 1) rows.push_back(row - kStatsY1 + 1);
      }
    }
    return rows;
  }

  // The order matters: the machine needs the directory, the front end the machine, and the console
  // both. Members are built in this order and destroyed in reverse.
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  BandBook book;
  ScoreTotals totals;
};

TEST_F(StatisticsPanel, EmptyContestShowsZerosEverywhere) {
  // Sums must start from zero on each refresh. Adding to the old values would leave 99 in both.
  totals = {99, 99};  // left over from an earlier refresh
  Refresh(1, 1, 0, 0);
  EXPECT_EQ(Panel(), EmptyPanel());
  EXPECT_EQ(totals.multTotal, 0);
  EXPECT_EQ(totals.pointTotal, 0);
  ExpectLogWindowCurrent();
  EXPECT_EQ(HighlightedRows(), std::vector<int>{}) << "160 m has no row to highlight";
}

TEST_F(StatisticsPanel, FrameHasTheFixedTextsAndNoValues) {
  // Something on the screen before, so that a cell left undrawn shows.
  for (Cell& cell : con.screen().cells) cell = Cell{'#', 0x07};
  DrawStatisticsFrame(con);
  std::vector<std::string> expected = EmptyPanel();
  // The frame leaves the band rows wholly blank, labels included. They are drawn together with
  // their values.
  for (int row : {7, 8, 9, 10, 11}) expected[row - 1] = std::string(19, ' ');
  expected[12] = " TOTAL             ";
  expected[14] = " #QSO              ";
  expected[15] = " #QSO/hour         ";
  expected[17] = " SCORE             ";
  expected[20] = std::string(19, ' ');
  EXPECT_EQ(Panel(), expected);
  EXPECT_EQ(con.screen().at(80, 23).attr, kPanelAttr);
  // The panel covers columns 62 to 80 and rows 2 to 23, so these two cells are its nearest
  // neighbours on the left and below.
  EXPECT_EQ(con.screen().at(61, 2).ch, '#') << "nothing left of the panel";
  EXPECT_EQ(con.screen().at(62, 24).ch, '#') << "nothing below the panel";
  ExpectLogWindowCurrent();
}

TEST_F(StatisticsPanel, FilledBookShowsBandsTotalsAndScore) {
  // The fields are contacts, multipliers and points. The 99 must give way to the 5 entries in the
  // list.
  book.totals[2] = {12, 99, 36};                     // a stale multiplier count is recounted
  AddMults(book, 2, {"CT", "EA", "F", "BR", "LX"});  // three countries, two districts
  book.totals[4] = {7, 0, 15};
  AddMults(book, 4, {"DL", "G"});
  book.totals[6] = {1234, 0, 23456};
  AddMults(book, 6, {"W"});
  // The three contacts, the points and the CT entry of 160 m must show up in no total, and its old
  // multiplier count of 7 becomes 0 although the list has an entry.
  book.totals[1] = {3, 7, 3};  // 160 m
  AddMults(book, 1, {"CT"});

  // The worked time is 0, so the rate is the plain count 1255 - 1 = 1254, while #QSO shows the
  // 1257 passed in.
  Refresh(4, 1255, 0, 1257);

  EXPECT_EQ(PanelRow(7), " 80   12   5    36 ");
  EXPECT_EQ(PanelRow(8), " 40    0   0     0 ");
  EXPECT_EQ(PanelRow(9), " 20    7   2    15 ");
  EXPECT_EQ(PanelRow(11), " 10  1234  1 23456 ");
  // Multipliers 5 + 2 + 1 = 8 and points 36 + 15 + 23456 = 23507, which makes the score 8 * 23507
  // = 188056.
  EXPECT_EQ(PanelRow(13), " TOTAL     8 23507 ");
  EXPECT_EQ(PanelRow(15), " #QSO        1257  ") << "#QSO is the count given";
  EXPECT_EQ(PanelRow(16), " #QSO/hour   1254  ") << "the rate counts next - 1";
  EXPECT_EQ(PanelRow(18), " SCORE     188056  ");
  EXPECT_EQ(totals.multTotal, 8);
  EXPECT_EQ(totals.pointTotal, 23507);
  EXPECT_EQ(book.totals[1].multCount, 0);
  EXPECT_EQ(book.totals[2].multCount, 5);
  EXPECT_EQ(book.totals[4].multCount, 2);
  EXPECT_EQ(book.totals[6].multCount, 1);
  EXPECT_EQ(HighlightedRows(), std::vector<int>{9});
  ExpectLogWindowCurrent();
}

TEST_F(StatisticsPanel, MultiplierCountStopsAtTheFirstEmptyEntry) {
  // The empty entry ends the list, so F behind it is not counted.
  AddMults(book, 3, {"CT", "EA", "", "F"});
  // A full list has no empty entry to stop at, so the count must also end at the size of the list.
  for (auto& entry : book.lists[5].entries) entry = "DL";  // a full list of 250
  Refresh(2, 1, 0, 0);
  EXPECT_EQ(book.totals[3].multCount, 2);
  EXPECT_EQ(book.totals[5].multCount, 250);
  EXPECT_EQ(PanelRow(10), " 15    0 250     0 ");
  EXPECT_EQ(totals.multTotal, 252);
}

TEST_F(StatisticsPanel, OnlyTheCurrentBandsRowIsHighlighted) {
  // One console throughout: the highlight moves with the band.
  for (BandIndex band : {2, 3, 4, 5, 6, 1, 3}) {
    SCOPED_TRACE(band);
    Refresh(band, 1, 0, 0);
    EXPECT_EQ(HighlightedRows(), band == 1 ? std::vector<int>{} : std::vector<int>{band + 5});
  }
}

TEST_F(StatisticsPanel, ScoreIsMultipliersTimesPoints) {
  AddMults(book, 2, {"A", "B", "C", "D", "E", "F", "G"});
  AddMults(book, 3, {"H", "I", "J", "K", "L"});
  book.totals[2].pointTotal = 100;
  book.totals[3].pointTotal = 50;
  Refresh(2, 1, 0, 0);
  EXPECT_EQ(totals.multTotal, 12);
  EXPECT_EQ(totals.pointTotal, 150);
  EXPECT_EQ(PanelRow(18), " SCORE       1800  ");
  EXPECT_EQ(ClaimedScore(totals), 1800);
  // The product passes the signed 32-bit limit of 2147483647, so it has to be computed in a wider
  // type and not widened afterwards.
  EXPECT_EQ(ClaimedScore(ScoreTotals{1250, 2000000}), 2500000000LL) << "beyond 32 bits";
}

TEST_F(StatisticsPanel, ContactOn160ChangesNothing) {
  book.totals[3] = {5, 0, 15};
  AddMults(book, 3, {"CT", "EA"});
  Refresh(3, 6, kHour * 2, 5);
  const Screen before = con.screen();
  const ScoreTotals totalsBefore = totals;

  // Only the data of band 1 changes. next, the worked time and the count are kept, since a change
  // in those would alter the screen for other reasons.
  book.totals[1].qsoCount += 1;
  book.totals[1].pointTotal += 3;
  AddMults(book, 1, {"DL"});
  Refresh(3, 6, kHour * 2, 5);
  EXPECT_EQ(con.screen(), before);
  EXPECT_EQ(totals.multTotal, totalsBefore.multTotal);
  EXPECT_EQ(totals.pointTotal, totalsBefore.pointTotal);
}

struct RateCase {
  int next;
  std::uint32_t worked;
  const char* rate;  // the cells from column 13
};
// GoogleTest finds this overload through the type's namespace and uses it to describe a failing
// case. Without it the parameter would be printed as raw bytes.
void PrintTo(const RateCase& c, std::ostream* os) {
  *os << "next " << c.next << ", " << c.worked << " ticks";
}

class Rate : public StatisticsPanel, public ::testing::WithParamInterface<RateCase> {};

TEST_P(Rate, IsCountBelowAnHourElsePerHourWithOneDecimal) {
  Refresh(2, GetParam().next, GetParam().worked, 0);
  const std::string rate = GetParam().rate;
  // Column 13 is index 12. Only as many cells as the expected text has are compared, since 1500.0
  // needs one more than the others.
  EXPECT_EQ(PanelRow(16).substr(12, rate.size()), rate);
}

// Exactly 65535 ticks still gives the plain count, and one tick more switches to the decimal form.
// Ten contacts in three hours give 3.3. An entry number of 0 shows 0, not -1.
INSTANTIATE_TEST_SUITE_P(
    Statistics, Rate,
    ::testing::Values(RateCase{26, 0, "   25"}, RateCase{26, 65535, "   25"},
                      RateCase{26, 65536, " 25.0"}, RateCase{101, 2 * kHour, " 50.0"},
                      RateCase{11, 3 * kHour, "  3.3"}, RateCase{1, 5 * kHour, "  0.0"},
                      RateCase{3001, 2 * kHour, "1500.0"}, RateCase{0, 0, "    0"}));

struct WorkedCase {
  std::uint32_t ticks;
  const char* text;  // from column 3 of panel row 21
};
void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.ticks << " ticks"; }

class WorkedTime : public StatisticsPanel, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(WorkedTime, ShowsHoursAndMinutesOfTheWorkedTicks) {
  Refresh(2, 1, GetParam().ticks, 0);
  const std::string text = GetParam().text;
  EXPECT_EQ(PanelRow(21).substr(2, text.size()), text);
}

// A minute is 1094 ticks and parts of one are dropped, so one tick short of seven minutes shows 6.
// The largest remainder, 65534, gives 59, so the minutes cannot reach 60. Hours are padded to two
// places, and 100 pushes the rest of the text one cell to the right.
INSTANTIATE_TEST_SUITE_P(Statistics, WorkedTime,
                         ::testing::Values(WorkedCase{kHour * 3 + 1094 * 7, " 3 HOUR  7 MIN"},
                                           WorkedCase{kHour * 3 + 1094 * 7 - 1, " 3 HOUR  6 MIN"},
                                           WorkedCase{kHour - 1, " 0 HOUR 59 MIN"},
                                           WorkedCase{kHour * 12, "12 HOUR  0 MIN"},
                                           WorkedCase{kHour * 100 + 1094 * 30, "100 HOUR 30 MIN"}));

}  // namespace
}  // namespace miru
