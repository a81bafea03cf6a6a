/*
 * Checks the duplicate check by what it returns and what it leaves on the screen. CheckDupe
 * compares a given call with the contacts before the current one, lists matches in the information
 * window on the row of their band, and returns true only for a match on the given band, which also
 * marks the call in the log window. Calls are compared in the form NormaliseCall gives them, which
 * the last test covers by itself. The call index in the log is kept between checks, so a call
 * changed after a check must be reported with NoteCallChanged before the next one.
 */
#include "contestlog/dupe_check.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>

#include "display/terminal/cp437.h"
#include "log_fixture.h"

namespace miru {
namespace {

using testing::Contact;
using testing::MakeLog;
using testing::ScreenFixture;

// White is for labels and contacts on other bands, light red for a duplicate; the blue pair
// belongs to the information window, the green pair to the log window.
constexpr std::uint8_t kOnBlue = MakeAttr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kRedOnBlue = MakeAttr(colour::kLightRed, colour::kBlue);
constexpr std::uint8_t kOnGreen = MakeAttr(colour::kWhite, colour::kGreen);
constexpr std::uint8_t kRedOnGreen = MakeAttr(colour::kLightRed, colour::kGreen);

// Both windows are addressed from 1 here, while the screen is read in its own coordinates. Row 1
// of the information window is screen row 19, and its columns equal the screen's because it starts
// at column 1.
struct DupeFixture : ScreenFixture {
  // Row 1..7 of the information window, columns 1..61.
  std::string InfoRow(int row) const { return ScreenText(con.screen(), 18 + row, 1, 61); }
  std::uint8_t InfoAttr(int column, int row) const {
    return con.screen().at(column, 18 + row).attr;
  }
  std::uint8_t LogAttr(int column, int row) const {
    return con.screen().at(kLogWindowX1 + column - 1, kLogWindowY1 + row - 1).attr;
  }
};

// Fills a row to the window's 61 columns. The text must not take more cells than that, since the
// subtraction is unsigned and would wrap to a huge count.
std::string Padded(std::string text) {
  // Padding is counted in screen cells, and the smiley takes three UTF-8 bytes.
  const std::size_t cells = Utf8ToCp437(text).size();
  return text + std::string(61 - cells, ' ');
}

// Contact lines start at column 8, after seven columns kept for the band label and its mark.
std::string LineAt8(std::string line) { return Padded("       " + line); }

TEST(CheckDupe, WithoutEarlierContactsShowsTheBandLabelsAndStillNeededMarks) {
  DupeFixture f;
  ContestLog log = MakeLog({{"DL1AA", "80 "}, {"W1AW", "20 "}});
  BandBook book;
  // Entries follow the band index, so 160, 80 and 15 metres are still needed here. Only 80 and 15
  // show the smiley: row 1, for 160 metres, has neither label nor mark.
  book.neededBands = {false, true, true, false, false, true, false};
  EXPECT_FALSE(CheckDupe(f.con, log, book, f.view, "CT1ABC", "20 "));

  EXPECT_EQ(f.InfoRow(1), Padded(""));
  EXPECT_EQ(f.InfoRow(2), Padded(" 80 \u263A"));
  EXPECT_EQ(f.InfoRow(3), Padded(" 40 "));
  EXPECT_EQ(f.InfoRow(4), Padded(" 20 "));
  EXPECT_EQ(f.InfoRow(5), Padded(" 15 \u263A"));
  EXPECT_EQ(f.InfoRow(6), Padded(" 10 "));
  EXPECT_EQ(f.InfoRow(7), Padded(""));
  for (int row = 1; row <= 7; ++row) {
    for (int col = 1; col <= 61; ++col)
      ASSERT_EQ(f.InfoAttr(col, row), kOnBlue) << col << "," << row;
  }
  EXPECT_EQ(f.con.screen().at(62, 20).attr, Cell{}.attr);  // nothing beyond the window

  // Left as the entry loop expects: the log window, white on green.
  EXPECT_EQ(f.con.windowX1(), kLogWindowX1);
  EXPECT_EQ(f.con.windowY1(), kLogWindowY1);
  EXPECT_EQ(f.con.windowX2(), kLogWindowX2);
  EXPECT_EQ(f.con.windowY2(), kLogWindowY2);
  EXPECT_EQ(f.con.textAttr(), kOnGreen);
}

TEST(CheckDupe, AContactOnAnotherBandIsListedInWhite) {
  DupeFixture f;
  ContestLog log = MakeLog({{"CT1ABC", "80 ", "LX", "CT   ", 3}});
  BandBook book;
  EXPECT_FALSE(CheckDupe(f.con, log, book, f.view, "CT1ABC", "20 "));
  EXPECT_EQ(f.InfoRow(2), Padded(" 80    "
                                 "   1   14.06.26 1203 CT1ABC 59 59LX 3 CT   "));
  EXPECT_EQ(f.InfoAttr(8, 2), kOnBlue);
  // The line has 43 characters from column 8, so column 50 is its last cell.
  EXPECT_EQ(f.InfoAttr(50, 2), kOnBlue);
  EXPECT_EQ(f.LogRowText(f.view.currentRow, 14, 25), std::string(12, ' '));  // no marking
}

TEST(CheckDupe, ASameBandContactIsListedInLightRedAndMarksTheCall) {
  DupeFixture f;
  f.view.currentRow = 11;
  ContestLog log = MakeLog({{"CT1ABC", "80 ", "LX", "CT   ", 3}, {"CT1ABC", "20 ", "005", "", 1}});
  BandBook book;
  // The call is put where the entry line shows it, at column 14, so that the marking is seen to
  // replace its colours.
  f.con.GotoXY(14, 11);
  f.con.Write("CT1ABC");
  EXPECT_TRUE(CheckDupe(f.con, log, book, f.view, "CT1ABC", "20 "));

  EXPECT_EQ(f.InfoRow(2), Padded(" 80    "
                                 "   1   14.06.26 1203 CT1ABC 59 59LX 3 CT   "));
  EXPECT_EQ(f.InfoRow(4), Padded(" 20    "
                                 "   2   14.06.26 1203 CT1ABC 59 59005 1 "));
  EXPECT_EQ(f.InfoAttr(8, 2), kOnBlue);
  // Column 45 holds the points, the last visible character of this line, as the contact has no
  // country.
  for (int col = 8; col <= 45; ++col) EXPECT_EQ(f.InfoAttr(col, 4), kRedOnBlue) << col;
  EXPECT_EQ(f.InfoAttr(2, 4), kOnBlue);  // the label stays white

  EXPECT_EQ(f.LogRowText(11, 13, 26), " CT1ABC \u2588\u2588\u2588\u2588\u2588 ");
  // The marking covers twelve cells: six of the call, one blank and five blocks. The cell right
  // after it keeps its old colour.
  for (int col = 14; col <= 25; ++col) EXPECT_EQ(f.LogAttr(col, 11), kRedOnGreen) << col;
  EXPECT_EQ(f.LogAttr(26, 11), Cell{}.attr);
  EXPECT_EQ(f.con.textAttr(), kOnGreen);
}

TEST(CheckDupe, ComparesCallsWithoutTheirSuffixesButWithTheirPrefixes) {
  // A prefix stays part of the compared call, so EA/CT1ABC becomes EACT1ABC and differs from
  // CT1ABC, while /P and /QRP are dropped from whichever side has them. Case is not evened out.
  const struct {
    const char* earlier;
    const char* given;
    bool duplicate;
  } cases[] = {
      {"CT1ABC", "CT1ABC/P", true},       {"CT1ABC/P", "CT1ABC", true},
      {"CT1ABC", "CT1ABC/QRP", true},     {"CT1ABC", "EA/CT1ABC", false},
      {"EA/CT1ABC", "EA/CT1ABC/P", true}, {"CT1ABC", "CT1AB", false},
      {"ct1abc", "CT1ABC", false},
  };
  for (const auto& c : cases) {
    DupeFixture f;
    ContestLog log = MakeLog({{c.earlier, "15 "}});
    EXPECT_EQ(CheckDupe(f.con, log, BandBook{}, f.view, c.given, "15 "), c.duplicate)
        << c.earlier << " then " << c.given;
  }
}

TEST(CheckDupe, BlocksFillTheMarkingOnlyForCallsOfAtMostTenCharacters) {
  // The blocks number 11 minus the length of the call, so they end at column 25: K1A gets eight, a
  // call of ten characters gets one, and from eleven on there is none. Nothing was typed on the
  // row beforehand, so the call seen there is written by the check itself.
  const struct {
    const char* call;
    const char* cells13To28;  // window columns 13..28 of the current row
  } cases[] = {
      {"K1A", " K1A \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588   "},
      {"CT1ABCDEFG", " CT1ABCDEFG \u2588   "},
      {"CT1ABCDEFGH", " CT1ABCDEFGH    "},
      {"CT1ABCDEFGHIJK", " CT1ABCDEFGHIJK "},
  };
  for (const auto& c : cases) {
    DupeFixture f;
    f.view.currentRow = 3;
    ContestLog log = MakeLog({{c.call, "40 "}});
    EXPECT_TRUE(CheckDupe(f.con, log, BandBook{}, f.view, c.call, "40 "));
    EXPECT_EQ(f.LogRowText(3, 13, 28), c.cells13To28) << c.call;
  }
}

TEST(CheckDupe, An160MetreContactIsListedOnTheFirstRow) {
  DupeFixture f;
  ContestLog log = MakeLog({{"CT1ABC", "160", "", "CT   ", 1}});
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "CT1ABC", "80 "));
  // The exchange is empty, so the received report is followed directly by the blank before the
  // points.
  EXPECT_EQ(f.InfoRow(1), LineAt8("   1   14.06.26 1203 CT1ABC 59 59 1 CT   "));
}

TEST(CheckDupe, LooksOnlyAtContactsBeforeTheCurrentOne) {
  DupeFixture f;
  ContestLog log = MakeLog({});
  for (int i = 1; i <= 12; ++i)
    log.at(i) = testing::MakeQso(i, Contact{"DL" + std::to_string(i) + "AA"});
  log.at(10).call = "CT1ABC";  // the contact being edited is not compared with itself
  log.at(11).call = "CT1ABC";  // nor with those after it
  log.next = 13;
  log.current = 10;
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "CT1ABC", "20 "));
  EXPECT_EQ(f.InfoRow(4), Padded(" 20 "));

  log.at(9).call = "CT1ABC";
  // The check above has already indexed the calls, so this later write has to be reported or
  // contact 9 could still be found under its old call.
  NoteCallChanged(log, 9);
  EXPECT_TRUE(CheckDupe(f.con, log, BandBook{}, f.view, "CT1ABC", "20 "));
}

TEST(CheckDupe, ALaterMatchOnTheSameBandOverwritesTheRow) {
  DupeFixture f;
  // Contact 1's line has 45 characters and contact 2's only 35, so the last ten of the first, "B
  // 10 EA   ", remain after the second is written.
  ContestLog log = MakeLog({{"EA4XY", "10 ", "LXAB", "EA   ", 10}, {"EA4XY", "10 ", "", "", 1}});
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "EA4XY", "15 "));
  // Contact 2's line over contact 1's, whose longer end still shows.
  EXPECT_EQ(f.InfoRow(6), Padded(" 10    "
                                 "   2   14.06.26 1203 EA4XY 59 59 1 B 10 EA   "));
}

TEST(CheckDupe, AnEmptyCallListsNoContact) {
  DupeFixture f;
  // Both stored calls are empty as well, and the second contact is on the band asked for, yet an
  // empty call must not match another empty call.
  ContestLog log = MakeLog({{"", ""}, {"", "20 "}});
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "", ""));
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "", "20 "));
  for (int row = 1; row <= 7; ++row) {
    // The first seven columns are skipped because the labels stand there whether or not a contact
    // is listed.
    EXPECT_EQ(f.InfoRow(row).substr(7), std::string(54, ' ')) << row;
  }
}

TEST(CheckDupe, AContactOnAnUnknownBandHasNoRow) {
  DupeFixture f;
  ContestLog log = MakeLog({{"CT1ABC", "6  "}});
  // Call and band text both agree with the stored contact, but "6  " has band index 0, so nothing
  // is listed and the call is no duplicate.
  EXPECT_FALSE(CheckDupe(f.con, log, BandBook{}, f.view, "CT1ABC", "6  "));
  for (int row = 1; row <= 7; ++row) {
    EXPECT_EQ(f.InfoRow(row).substr(7), std::string(54, ' ')) << row;
  }
}

// The normalised calls kept from one check to the next must answer as a log checked afresh,
// whatever was edited in between: older calls, the entry line, the current index, whole records.
TEST(CheckDupe, KeptNormalisedCallsAnswerAsAFreshCheckAfterEdits) {
  const char* const calls[] = {"CT1ABC", "CT1ABC/P", "EA/CT1ABC", "DL1AA", "DL1AA/QRP", "K1A", ""};
  const char* const bands[] = {"20 ", "40 ", "80 "};
  std::mt19937 random(14);
  // The table is taken by reference so that it keeps its array type, which std::size needs. The
  // fixed seed makes a failing step come again on the next run.
  auto pick = [&](auto& table) { return table[random() % std::size(table)]; };

  // The first screen is drawn from the log with its kept index, the second from a copy without
  // one. Neither is cleared between steps, so traces of earlier checks must agree too.
  DupeFixture warm, cold;
  ContestLog log = MakeLog({});
  for (int i = 1; i <= 30; ++i) log.at(i) = testing::MakeQso(i, Contact{pick(calls), pick(bands)});
  log.next = 31;
  log.current = 31;
  for (int step = 0; step < 300; ++step) {
    switch (random() % 4) {
      case 0: {  // an older call edited
        const int i = 1 + static_cast<int>(random() % 30);
        log.at(i).call = pick(calls);
        NoteCallChanged(log, i);
        break;
      }
      case 1: {  // a record replaced whole
        const int i = 1 + static_cast<int>(random() % 30);
        log.at(i) = testing::MakeQso(1, Contact{pick(calls), pick(bands)});
        NoteCallChanged(log, i);
        break;
      }
      case 2:  // an older contact opened for editing, or back to the entry line
        // Moving current changes which contacts are compared without any call being written, so
        // there is nothing to report here.
        log.current = 1 + static_cast<int>(random() % 31);
        break;
      default:  // the entry line's call changed
        log.at(log.next).call = pick(calls);
        NoteCallChanged(log, log.next);
        break;
    }
    const std::string given = pick(calls);
    const std::string band = pick(bands);
    ContestLog fresh = log;
    // Dropping the copied index makes the check build it anew from the calls, so stale entries in
    // the original cannot reach the expected answer.
    fresh.callIndex = {};
    const bool expected = CheckDupe(cold.con, fresh, BandBook{}, cold.view, given, band);
    ASSERT_EQ(CheckDupe(warm.con, log, BandBook{}, warm.view, given, band), expected)
        << "step " << step << ": " << given << " on " << band;
    ASSERT_EQ(warm.con.screen(), cold.con.screen()) << "step " << step;
  }
}

// What a slash does depends on where it stands. In first place it is kept, in places 2 to 4 it is
// dropped and the text goes on, and from place 5 it ends the call. So CT1/P, with its slash in
// place 4, becomes CT1P, while CT1A/P becomes CT1A.
TEST(NormaliseCall, DropsSlashesAndSuffixesByPosition) {
  const struct {
    const char* call;
    const char* normalised;
  } cases[] = {
      {"CT1ABC", "CT1ABC"},
      {"CT1ABC/P", "CT1ABC"},
      {"CT1ABC/QRP", "CT1ABC"},
      {"EA/CT1ABC", "EACT1ABC"},
      {"F/CT1ABC/P", "FCT1ABC"},
      {"EA8/CT1ABC/MM", "EA8CT1ABC"},
      {"CT1/P", "CT1P"},
      {"CT1A/P", "CT1A"},
      {"/P", "/P"},
      {"/CT1ABC/P", "/CT1ABC"},
      {"CT1ABC/P/QRP", "CT1ABC"},
      {"A//B", "AB"},
      {"", ""},
      {"/", "/"},
      {"ABCD/", "ABCD"},
      // Cut to 14 first: the "/" in position 15 is gone before the walk.
      {"ABCDEFGHIJKLMN/P", "ABCDEFGHIJKLMN"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseCall(c.call), c.normalised) << c.call;
}

}  // namespace
}  // namespace miru
