/*
 * Runs the full-screen station form with scripted keys and checks the cursor, the screen and the
 * PAR file it writes. Keys lead from callsign to operator, home address, portable address and
 * district, then to an accept prompt. Ctrl/Enter there saves the file and returns; Enter or Down
 * goes back to the callsign, and Esc in a field ends the program. A script that runs out throws
 * ScriptEnded, which the tests use to stop the form and see where it stands. The script is queued
 * before the form starts.
 */
#include "setup/station_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/console/console.h"
#include "display/machine/fake_machine.h"
#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

// Screen rows of the five fields. Row 7 shows the mode, which is fixed text and takes no input,
// and the accept prompt stands on row 20.
constexpr int kCallRow = 5, kOperatorRow = 9, kHomeRow = 11, kPortableRow = 13, kDistrictRow = 15;

struct StationFormTest : ::testing::Test {
  testing::TempDir dir;
  FakeMachine machine{dir.path()};
  HeadlessFrontEnd fe{machine};
  Console con{fe, machine};
  StationParams params;

  // The form flushes the keyboard when it starts and when it returns to the callsign; a pause
  // in the script stands for the operator typing after that.
  HeadlessFrontEnd& Later() { return fe.Pause(std::chrono::milliseconds(50)); }

  // Returns only after Ctrl/Enter at the prompt; Esc leaves through ProgramExit and a used-up
  // script through ScriptEnded.
  void Run(std::uint32_t ticks = 0) { EditStationParams(con, machine, params, "TEST", ticks); }
  // Runs until the script is used up and tells where the cursor was left.
  int RowWhereScriptEnds() {
    EXPECT_THROW(Run(), ScriptEnded);
    return con.WhereY();
  }
  std::string Row(int row, int from = 1, int to = 80) {
    return ScreenText(con.screen(), row, from, to);
  }
  // The directory gives its entries in no set order, so compare the result only when one name is
  // expected.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(StationFormTest, TheFormAsTyped) {
  Later().Type("ct1abc").Key(key::kEnter);
  fe.Type("joao silva").Key(key::kEnter);
  fe.Type("rua das flores 12").Key(key::kEnter);
  fe.Key(key::kEnter);  // no portable address
  fe.Type("lx").Key(key::kEnter);
  fe.Key(key::kCtrlEnter);
  Run(12345);

  EXPECT_EQ(dir.Read("TEST.PAR"),
            "CT1ABC\r\nJOAO SILVA\r\nRUA DAS FLORES 12\r\n\r\nLX\r\n12345\r\n");
  // The form also shows the name TEST.LOG, but must create no such file.
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.PAR"});
  EXPECT_EQ(params.callsign, "CT1ABC");
  EXPECT_EQ(params.operatorName, "JOAO SILVA");
  EXPECT_EQ(params.homeAddress, "RUA DAS FLORES 12");
  EXPECT_EQ(params.portableAddress, "");
  EXPECT_EQ(params.district, "LX");

  EXPECT_EQ(Row(2, 12, 64), "P O R T U G A L  D A Y  D X  C O N T E S T  ver. 1.0ß");
  EXPECT_EQ(con.screen().at(12, 2).attr, 0x0B);
  // Labels start at column 5 and field text at 26: the label takes 16 columns, the colon stands at
  // 21 and four blanks follow.
  EXPECT_EQ(Row(5, 5, 40), "C  A  L  L      :    CT1ABC         ");
  EXPECT_EQ(Row(7, 5, 28), "MODE            :    SSB");
  EXPECT_EQ(Row(9, 5, 21), "OPERATOR        :");
  EXPECT_EQ(Row(11, 5, 21), "HOME ADRESS     :");
  EXPECT_EQ(Row(13, 5, 21), "PORTABLE ADRESS :");
  EXPECT_EQ(Row(15, 5, 27), "DISTRICT        :    LX");
  EXPECT_EQ(con.screen().at(5, 9).attr, 0x0F);
  EXPECT_EQ(con.screen().at(26, 9).attr, 0x07);  // the fields in light grey
  EXPECT_EQ(Row(18, 5, 39), "FILE NAME  :  TEST.LOG  &  TEST.PAR");
  EXPECT_EQ(con.screen().at(5, 18).attr, 0x0C);
  EXPECT_EQ(Row(20, 10, 48), "          Ctrl/Enter to accept above...");
}

TEST_F(StationFormTest, TheFrame) {
  Later().Key(key::kEsc);
  EXPECT_THROW(Run(), ProgramExit);
  std::string edge;
  // The line character takes several bytes in UTF-8, so the edge is built by appending strings.
  // With two corners it is 79 columns, leaving column 80 blank.
  for (int i = 0; i < 77; ++i) edge += "═";
  EXPECT_EQ(Row(1), "╔" + edge + "╗ ");
  EXPECT_EQ(Row(3), "╠" + edge + "╣ ");
  EXPECT_EQ(Row(21), "╚" + edge + "╝ ");
  for (int col = 1; col <= 79; ++col) {
    // ASSERT stops at the first wrong cell instead of listing up to 237.
    for (int row : {1, 3, 21}) ASSERT_EQ(con.screen().at(col, row).attr, 0x01) << col << "," << row;
  }
  for (int row = 2; row <= 20; ++row) {
    // Row 3 is the divider, whose ends were checked above.
    if (row == 3) continue;
    EXPECT_EQ(con.screen().at(1, row).ch, 186) << row;
    EXPECT_EQ(con.screen().at(79, row).ch, 186) << row;
    EXPECT_EQ(con.screen().at(79, row).attr, 0x01);
  }
  EXPECT_EQ(Row(22), std::string(80, ' '));
}

// Each script runs out in the form, so the cursor row tells which field the last key led to. Tab
// opens the longer scripts since Enter would not leave an empty callsign. In {tab, enter, enter,
// up} the cursor goes 5, 9, 11, 13 and then 15.
TEST_F(StationFormTest, WhereEachKeyLeadsFromAField) {
  struct Case {
    const char* name;
    std::vector<PcKey> keys;
    int row;
  };
  const PcKey enter = PcKey::Char(key::kEnter), tab = PcKey::Char(key::kTab),
              up = PcKey::Extended(key::kUp), down = PcKey::Extended(key::kDown),
              letter = PcKey::Char('x');
  const std::vector<Case> cases = {
      {"Enter on an empty callsign stays", {enter}, kCallRow},
      {"Down on an empty callsign stays", {down}, kCallRow},
      {"Enter on a callsign moves on", {letter, enter}, kOperatorRow},
      {"Tab on an empty callsign moves on", {tab}, kOperatorRow},
      {"Up on an empty callsign moves on", {up}, kOperatorRow},
      {"Tab in the operator stays", {tab, tab}, kOperatorRow},
      {"Up in the operator stays", {tab, up}, kOperatorRow},
      {"Down in the operator moves on", {tab, down}, kHomeRow},
      {"Up in the home address stays", {tab, enter, up}, kHomeRow},
      {"Tab in the home address stays", {tab, enter, tab}, kHomeRow},
      {"Enter in the home address", {tab, enter, enter}, kPortableRow},
      {"Up in the portable address moves on", {tab, enter, enter, up}, kDistrictRow},
      {"Tab in the portable address moves on", {tab, enter, enter, tab}, kDistrictRow},
      {"Down in the district goes to the top", {tab, enter, enter, enter, down}, kCallRow},
      {"Up in the district goes to the top", {tab, enter, enter, enter, up}, kCallRow},
      {"Tab in the district reaches the prompt untested", {tab, enter, enter, enter, tab}, 20},
      {"Enter on an empty district stays", {tab, enter, enter, enter, enter}, kDistrictRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory, screen and parameters for each case keep one case's text from filling the
    // next one's fields.
    testing::TempDir caseDir;
    FakeMachine m{caseDir.path()};
    HeadlessFrontEnd f{m};
    Console cn{f, m};
    StationParams p;
    f.Pause(std::chrono::milliseconds(50));
    // An extended key has ch 0 and is told by its scan code, so a nonzero ch marks a plain key.
    for (const PcKey& k : c.keys) k.ch ? f.Key(k.ch) : f.Extended(k.scan);
    EXPECT_THROW(EditStationParams(cn, m, p, "TEST", 0), ScriptEnded);
    EXPECT_EQ(cn.WhereY(), c.row);
    EXPECT_FALSE(caseDir.Exists("TEST.PAR"));
  }
}

TEST_F(StationFormTest, BackAtTheTopTheKeysTypedAheadAreDropped) {
  // Tab and three Enters reach the district; Down then returns to the callsign, where the flush
  // drops zz because no pause comes before it.
  Later().Key(key::kTab).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  fe.Extended(key::kDown).Type("zz");  // typed ahead of the form's return to the top
  EXPECT_EQ(RowWhereScriptEnds(), kCallRow);
  EXPECT_EQ(Row(kCallRow, 26, 39), std::string(14, ' '));
}

TEST_F(StationFormTest, ARefusedDistrictShowsTheListAndIsAskedAgain) {
  // Four Enters go from the callsign to the district, leaving the three fields between empty.
  Later().Type("ct1abc").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  fe.Type("xx").Key(key::kEnter);
  EXPECT_EQ(RowWhereScriptEnds(), kDistrictRow);
  EXPECT_EQ(Row(22, 1, 40), " List of valid district abbreviations : ");
  EXPECT_EQ(Row(23),
            " AV,BJ,BR,BG,CB,CO,EV,FR,GD,LR,LX,PG,PT,SR,ST,VC,VR,VS,AC,MD," + std::string(19, ' '));
  EXPECT_EQ(Row(kDistrictRow, 26, 27), "  ");
  EXPECT_EQ(Row(20, 20, 48), std::string(29, ' '));  // no accept prompt yet
}

TEST_F(StationFormTest, ADistrictInLowerCaseIsAcceptedAfterARefusal) {
  Later().Type("ct1abc").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  fe.Type("xx").Key(key::kEnter).Type("pt").Key(key::kEnter).Key(key::kCtrlEnter);
  Run();
  EXPECT_EQ(dir.Read("TEST.PAR"), "CT1ABC\r\n\r\n\r\n\r\nPT\r\n0\r\n");
  EXPECT_EQ(Row(23, 2, 4), "AV,");  // the list stays
}

TEST_F(StationFormTest, TabPastTheDistrictAcceptsItUntested) {
  Later().Type("ct1abc").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  // Tab skips the check that Enter makes, so X, which is not in the list, goes into the file and
  // the list is never shown.
  fe.Type("x").Key(key::kTab).Key(key::kCtrlEnter);
  Run();
  EXPECT_EQ(dir.Read("TEST.PAR"), "CT1ABC\r\n\r\n\r\n\r\nX\r\n0\r\n");
  EXPECT_EQ(Row(22), std::string(80, ' '));
}

TEST_F(StationFormTest, AnyOtherKeyAtThePromptGoesBackToTheCallsignKeepingTheValues) {
  Later().Type("ct1abc").Key(key::kEnter).Type("op").Key(key::kEnter).Key(key::kEnter);
  fe.Key(key::kEnter).Type("lx").Key(key::kEnter);
  fe.Key(key::kEnter);  // Enter alone does not accept
  EXPECT_EQ(RowWhereScriptEnds(), kCallRow);
  EXPECT_EQ(con.WhereX(), 26);
  EXPECT_FALSE(dir.Exists("TEST.PAR"));
  EXPECT_EQ(Row(kCallRow, 26, 31), "CT1ABC");
  EXPECT_EQ(Row(20, 20, 48), "Ctrl/Enter to accept above...");

  // Back at the top every field still holds its text: the operator changes only the callsign.
  Later().Type("ct1abc").Key(key::kEnter).Type("op").Key(key::kEnter).Key(key::kEnter);
  fe.Key(key::kEnter).Type("lx").Key(key::kEnter);
  fe.Extended(key::kDown);  // an extended key does not accept either
  // Typing overwrites in place from the start of the field: cs1 on CT1ABC gives CS1ABC. The other
  // fields are passed with Enter and keep OP and LX.
  Later().Type("cs1").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  fe.Key(key::kEnter).Key(key::kCtrlEnter);
  Run();
  EXPECT_EQ(dir.Read("TEST.PAR"), "CS1ABC\r\nOP\r\n\r\n\r\nLX\r\n0\r\n");
}

TEST_F(StationFormTest, EscInAnyFieldEndsTheProgramWritingNothing) {
  // Entry n holds the keys that lead from the callsign to field n, 0 being the callsign and 4 the
  // district.
  const std::vector<std::vector<std::uint8_t>> before = {
      {},
      {key::kTab},
      {key::kTab, key::kEnter},
      {key::kTab, key::kEnter, key::kEnter},
      {key::kTab, key::kEnter, key::kEnter, key::kEnter}};
  for (std::size_t field = 0; field < before.size(); ++field) {
    SCOPED_TRACE(field);
    testing::TempDir caseDir;
    FakeMachine m{caseDir.path()};
    HeadlessFrontEnd f{m};
    Console cn{f, m};
    StationParams p;
    f.Pause(std::chrono::milliseconds(50)).Type("ab");
    for (std::uint8_t k : before[field]) f.Key(k);
    f.Key(key::kEsc);
    try {
      EditStationParams(cn, m, p, "TEST", 0);
      ADD_FAILURE() << "the form returned";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 0);
    }
    EXPECT_TRUE(std::filesystem::is_empty(caseDir.path()));
    // The ab typed before Esc must not reach the caller's parameters.
    EXPECT_EQ(p.callsign, "");
  }
}

TEST_F(StationFormTest, AnExistingParFileIsReplacedWhole) {
  // The new file has 21 bytes, so any of the 300 left behind would show.
  dir.Write("TEST.PAR", std::string(300, 'Z'));
  Later().Type("ct1abc").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  fe.Type("lx").Key(key::kEnter).Key(key::kCtrlEnter);
  Run();
  EXPECT_EQ(dir.Read("TEST.PAR"), "CT1ABC\r\n\r\n\r\n\r\nLX\r\n0\r\n");
  EXPECT_EQ(Files(), std::vector<std::string>{"TEST.PAR"});
}

}  // namespace
}  // namespace miru
