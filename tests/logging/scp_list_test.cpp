// The MASTER.SCP calls in the live list: after the log's, in their own colour, with the line
// that counts them, and the second page on Alt-C.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contestlog/dupe_check.h"
#include "contestlog/scp_database.h"
#include "display/console/console.h"
#include "display/terminal/headless_front_end.h"
#include "logging/editors.h"
#include "logging/partial_calls.h"
#include "session_fixture.h"
#include "support/scp_fixture.h"

namespace miru {
namespace {

using testing::kSmallScp;

ScpDatabase Database(std::string_view text) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return *ParseScp(bytes).database;
}

constexpr std::uint8_t kLogCall = MakeAttr(colour::kWhite, colour::kBlue);
constexpr std::uint8_t kScpCall = MakeAttr(colour::kYellow, colour::kBlue);

class ScpListTest : public testing::SessionTest {
 protected:
  // Information window line (1-7), screen columns from..to.
  std::string InfoText(int line, int from = 1, int to = 61) const {
    return ScreenText(con.screen(), kInfoWindowY1 + line - 1, from, to);
  }
  std::uint8_t AttrAt(int line, int column) const {
    return con.screen().at(column, kInfoWindowY1 + line - 1).attr;
  }
  // The window as it should be: these calls in the list's places, this count line.
  void ExpectWindow(const std::vector<std::string>& calls, const std::string& countLine) {
    std::vector<std::string> lines(6, std::string(61, ' '));
    for (std::size_t k = 0; k < calls.size(); ++k) {
      lines[k % 6].replace(2 + 14 * (k / 6), calls[k].size(), calls[k]);
    }
    std::string last(61, ' ');
    last.replace(2, countLine.size(), countLine);
    lines.push_back(last);
    for (int line = 1; line <= 7; ++line) {
      EXPECT_EQ(InfoText(line), lines[static_cast<std::size_t>(line - 1)]) << "line " << line;
    }
  }
  void TypeOnEntryLine() {
    EXPECT_THROW(EditCallField(s, 14, s.view.currentRow, 14, s.log.currentRecord().call),
                 ScriptEnded);
  }
};

TEST_F(ScpListTest, DatabaseCallsFillThePlacesAfterTheLogsInYellowWithoutTheLogsOwn) {
  const ScpDatabase db = Database(kSmallScp);
  s.scp.database = db;
  Fill(30);
  s.log.at(5).call = "DL1ABC";
  s.log.at(9).call = "ZZ1ABQ";
  Show(31, 11);
  con.GotoXY(17, 11);
  LivePartialList(s, "1AB");
  ExpectWindow({"DL1ABC", "ZZ1ABQ", "DL1ABO", "DL1ABX", "EA1ABC", "K1ABC", "OK1AB", "W1AB/P"},
               "MASTER.SCP 1-6 of 6");
  EXPECT_EQ(AttrAt(1, 3), kLogCall);
  EXPECT_EQ(AttrAt(2, 8), kLogCall);
  EXPECT_EQ(AttrAt(3, 3), kScpCall);
  EXPECT_EQ(AttrAt(2, 17), kScpCall);
  EXPECT_EQ(AttrAt(7, 3), kScpCall);
  // The log window, its colours and the cursor as before.
  EXPECT_EQ(con.windowY1(), kLogWindowY1);
  EXPECT_EQ(con.textAttr(), MakeAttr(colour::kWhite, colour::kGreen));
  EXPECT_EQ(con.WhereX(), 17);
  EXPECT_EQ(con.WhereY(), 11);

  // Under three characters the list is the log's alone, as without a database.
  LivePartialList(s, "1A");
  ExpectWindow({"DL1ABC", "ZZ1ABQ"}, "");
  // A call that neither knows leaves the window empty, no count of nothing.
  LivePartialList(s, "QQQ");
  ExpectWindow({}, "");
}

TEST_F(ScpListTest, AnEmptyLogListsTheDatabaseFromTheThirdCharacter) {
  const ScpDatabase db = Database(kSmallScp);
  s.scp.database = db;
  Fill(0);
  Show(1, 1);
  CheckDupe(con, s.log, s.book, s.view, "", "");
  std::vector<std::string> labels;  // the window's band labels
  for (int line = 1; line <= 7; ++line) labels.push_back(InfoText(line));
  fe.Type("B").Then([&] {
    for (int line = 1; line <= 7; ++line) EXPECT_EQ(InfoText(line), labels[line - 1u]) << line;
  });
  fe.Type("O").Then([&] { ExpectWindow({}, ""); });
  fe.Type("H").Then([&] { ExpectWindow({"CT1BOH"}, "MASTER.SCP 1-1 of 1"); });
  TypeOnEntryLine();
}

TEST_F(ScpListTest, AltCShowsTheNextPageAndBackAndTypingStartsOnTheFirst) {
  std::string file;
  std::vector<std::string> scp;  // ZQXA0 .. ZQXD9, in order
  for (int i = 0; i < 40; ++i) {
    scp.push_back(std::string("ZQX") + char('A' + i / 10) + char('0' + i % 10));
    file += scp.back() + "\n";
  }
  const ScpDatabase db = Database(file);
  s.scp.database = db;
  Fill(30);
  s.log.at(2).call = "ZQX99";
  s.log.at(4).call = "ZQXA1";  // one of the database's: listed once, as the log's
  s.log.at(6).call = "1ZQX";
  Show(31, 11);
  std::vector<std::string> rest(scp);
  rest.erase(rest.begin() + 1);  // ZQXA1
  std::vector<std::string> first = {"ZQX99", "ZQXA1", "1ZQX"};
  first.insert(first.end(), rest.begin(), rest.begin() + 21);
  const std::vector<std::string> second(rest.begin() + 21, rest.end());
  const auto firstPage = [&] { ExpectWindow(first, "MASTER.SCP 1-21 of 39   Alt-C: more"); };

  fe.Type("ZQX").Then(firstPage);
  fe.Extended(key::kAltC).Then([&] {
    ExpectWindow(second, "MASTER.SCP 22-39 of 39   Alt-C: back");
    EXPECT_EQ(AttrAt(1, 3), kScpCall);
    EXPECT_EQ(con.WhereX(), 17);  // the cursor after the call
  });
  fe.Extended(key::kAltC).Then(firstPage);
  fe.Extended(key::kAltC).Type("A").Then([&] {
    std::vector<std::string> calls = {"ZQXA1"};
    for (int i = 0; i < 10; ++i) {
      if (i != 1) calls.push_back(scp[static_cast<std::size_t>(i)]);
    }
    ExpectWindow(calls, "MASTER.SCP 1-9 of 9");
  });
  // Every call is on the first page: there is no second one to turn to.
  Screen whole;
  fe.Then([&] { whole = con.screen(); });
  fe.Extended(key::kAltC).Then([&] { EXPECT_EQ(con.screen(), whole); });
  TypeOnEntryLine();
}

TEST_F(ScpListTest, WithoutADatabaseAltCChangesNothing) {
  Fill(30);
  s.log.at(5).call = "DL1ABC";
  Show(31, 11);
  fe.Type("1AB");
  Screen listed;
  fe.Then([&] { listed = con.screen(); });
  fe.Extended(key::kAltC).Then([&] { EXPECT_EQ(con.screen(), listed); });
  TypeOnEntryLine();
  EXPECT_EQ(InfoText(7), std::string(61, ' '));
}

}  // namespace
}  // namespace miru
