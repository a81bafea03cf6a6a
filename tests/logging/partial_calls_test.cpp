// The calls of the log that contain the typed text: the live list and the Alt-P check.

#include "logging/partial_calls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/terminal/headless_front_end.h"
#include "logging/editors.h"
#include "session_fixture.h"

namespace miru {
namespace {

// Reads the information window while the log window stays the current one, so positions here are
// screen columns and not window columns.
class PartialCallsTest : public testing::SessionTest {
 protected:
  // 30 contacts; those listed in `matching` get calls with AB in them, numbered in order.
  void FillWithMatches(const std::vector<int>& matching) {
    // Fill rewrites the calls of all 30 contacts, which removes the matches of an earlier use. Its
    // own calls, EA1XX and so on, contain no AB.
    Fill(30);
    int n = 0;
    for (int i : matching) s.log.at(i).call = "AB" + std::to_string(++n) + "X";
  }
  // Information window line (1-7), screen columns from..to.
  std::string InfoText(int line, int from = 1, int to = 61) const {
    return ScreenText(con.screen(), kInfoWindowY1 + line - 1, from, to);
  }
  std::string Blank(int n = 61) const { return std::string(static_cast<std::size_t>(n), ' '); }
};

TEST_F(PartialCallsTest, LiveListShowsTheFirst24MatchesInFourColumnsOfSixInLogOrder) {
  std::vector<int> matching;
  for (int i = 1; i <= 26; ++i) matching.push_back(i + 2);  // contacts 3 to 28
  FillWithMatches(matching);
  Show(31, 11);
  // The cursor stands where typing two characters from column 14 would leave it, and the list must
  // put it back there.
  con.GotoXY(16, 11);
  LivePartialList(s, "AB");
  for (int k = 0; k < 24; ++k) {
    const int column = 3 + 14 * (k / 6), line = 1 + k % 6;
    const std::string call = "AB" + std::to_string(k + 1) + "X";
    // One cell more than the call is read, so a longer text left behind it would fail the
    // comparison.
    EXPECT_EQ(InfoText(line, column, column + static_cast<int>(call.size())), call + " ")
        << "match " << k + 1;
  }
  EXPECT_EQ(InfoText(7), Blank());
  for (int line = 1; line <= 7; ++line) {
    EXPECT_EQ(InfoText(line).find("AB25X"), std::string::npos) << line;
  }
  EXPECT_EQ(con.screen().at(3, kInfoWindowY1).attr, MakeAttr(colour::kWhite, colour::kBlue));
  // The log window, its colours and the cursor as before.
  EXPECT_EQ(con.windowX1(), kLogWindowX1);
  EXPECT_EQ(con.windowY1(), kLogWindowY1);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
  EXPECT_EQ(con.WhereX(), 16);
  EXPECT_EQ(con.WhereY(), 11);
}

TEST_F(PartialCallsTest, LiveListLeavesOutTheCurrentContactAndClearsWhatWasThere) {
  FillWithMatches({4, 9});
  Show(4, 4);
  CheckDupe(con, s.log, s.book, s.view, "EA2XX", "20 ");  // something in the window
  LivePartialList(s, "AB");
  // AB1X is on contact 4, the current one, and is left out. AB2X is on contact 9, so the live list
  // also looks at contacts after the current one.
  EXPECT_EQ(InfoText(1, 3, 7), "AB2X ");
  for (int line = 2; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;

  LivePartialList(s, "QQQ");
  for (int line = 1; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;
}

TEST_F(PartialCallsTest, TypingACallShowsTheListAndKeepsTheCursorInTheCallField) {
  FillWithMatches({2, 5});
  Show(31, 11);
  // The filled calls all contain an A, so the blank line shows that one character does not start a
  // search.
  fe.Type("A").Then([&] { EXPECT_EQ(InfoText(1, 3, 6), "    "); });
  fe.Type("B");
  // The editor keeps asking for keys, and ScriptEnded is how it is left once the script has run
  // out.
  EXPECT_THROW(EditCallField(s, 14, s.view.currentRow, 14, s.log.currentRecord().call),
               ScriptEnded);
  EXPECT_EQ(InfoText(1, 3, 6), "AB1X");
  EXPECT_EQ(InfoText(2, 3, 6), "AB2X");
  EXPECT_EQ(con.WhereX(), 16);
  EXPECT_EQ(con.WhereY(), 11);
}

TEST_F(PartialCallsTest, CheckListsSixAPageWaitsAndGoesOnWithTheRest) {
  FillWithMatches({1, 3, 5, 7, 9, 11, 13, 15});
  s.log.at(3).countryPrefix = "EA";
  Show(31, 11);
  // This runs when the check asks for a key, which is the moment the first page is complete and
  // waiting.
  fe.Then([&] {
    EXPECT_EQ(InfoText(1, 1, 41), "   1 1200 AB1X           20  SSB 59 001  ");
    EXPECT_EQ(InfoText(2, 1, 48), "   3 1200 AB2X           20  SSB 59 001   MULT  ");
    // Matches sit on the odd contacts, so the sixth is contact 11 and the page break falls between
    // 11 and 13.
    EXPECT_EQ(InfoText(6, 1, 14), "  11 1200 AB6X");
    EXPECT_EQ(InfoText(7), Blank());
  });
  fe.Extended(key::kDown);  // an extended key is read whole
  PartialCallCheck(s, "AB");
  // Nothing may remain of the two-part key, or its second part would be taken as typing by the
  // next reader.
  EXPECT_EQ(fe.pending(), 0u);
  EXPECT_EQ(InfoText(1, 1, 14), "  13 1200 AB7X");
  EXPECT_EQ(InfoText(2, 1, 14), "  15 1200 AB8X");
  for (int line = 3; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;
  EXPECT_EQ(con.windowY1(), kLogWindowY1);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
}

TEST_F(PartialCallsTest, EscAtThePageWaitClearsTheWindowAndStops) {
  FillWithMatches({1, 3, 5, 7, 9, 11, 13, 15});
  Show(31, 11);
  fe.Key(key::kEsc);
  PartialCallCheck(s, "AB");
  // Esc also removes the page already shown, and contacts 13 and 15 are not listed.
  for (int line = 1; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;
}

// A page that holds the last matches stays without a wait, even when it is full.
TEST_F(PartialCallsTest, TheLastPageStaysWithoutAWaitWhenItIsFull) {
  for (int n : {6, 12}) {
    SCOPED_TRACE(::testing::Message() << n << " matches");
    std::vector<int> matching;
    for (int i = 1; i <= n; ++i) matching.push_back(i);
    FillWithMatches(matching);
    Show(31, 11);
    // One key for each page but the last: none for 6 matches, one for 12. A wait after the last
    // page would find the script empty.
    for (int page = 1; page < n / 6; ++page) fe.Key(' ');
    PartialCallCheck(s, "AB");
    EXPECT_EQ(fe.pending(), 0u);
    for (int line = 1; line <= 6; ++line) {
      const int i = n - 6 + line;
      const std::string shown = ContactNumberText(i).str() + " 1200 AB" + std::to_string(i) + "X";
      EXPECT_EQ(InfoText(line, 1, static_cast<int>(shown.size())), shown) << line;
    }
    EXPECT_EQ(InfoText(7), Blank());
  }
}

TEST_F(PartialCallsTest, CheckOnAContactSearchesOnlyTheContactsBeforeIt) {
  FillWithMatches({2, 10, 11, 12});
  Show(10, 10);
  PartialCallCheck(s, "AB");
  // Contact 10 matches too but is the current one, and 11 and 12 come after it, so only contact 2
  // is listed. The live list has no such limit.
  EXPECT_EQ(InfoText(1, 1, 14), "   2 1200 AB1X");
  for (int line = 2; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;

  PartialCallCheck(s, "");
  for (int line = 1; line <= 7; ++line) EXPECT_EQ(InfoText(line), Blank()) << line;
}

TEST(PadCallTest, FillsFourteenCells) {
  EXPECT_EQ(PadCall(""), std::string(14, ' '));
  // Six characters get eight spaces, while a call of fourteen comes back unchanged.
  EXPECT_EQ(PadCall("CT1ABC"), "CT1ABC        ");
  EXPECT_EQ(PadCall("CT1ABCDEFGHIJK"), "CT1ABCDEFGHIJK");
}

}  // namespace
}  // namespace miru
