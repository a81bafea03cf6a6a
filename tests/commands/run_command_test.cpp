/*
 * The tests pass typed words to RunCommand on a session whose keyboard and screen are simulated,
 * then check the screen rows, the files in a temporary directory and the session itself. A command
 * reads its keys before it returns, so the answers must be queued before the call.
 */
#include "commands/run_command.h"

#include <gtest/gtest.h>

#include <string>

#include "display/machine/runtime_error.h"
#include "display/terminal/headless_front_end.h"
#include "logging/session_fixture.h"
#include "support/file_size_limit.h"

namespace miru {
namespace {

class CommandWords : public testing::SessionTest {
 protected:
  CommandWords() {
    s.baseName = "TEST";
    s.station.callsign = "CT1ABC";
    s.station.district = "LX";
  }

  // Both columns are included: 1 to 4 gives four characters, so expected texts carry their padding
  // blanks.
  std::string Row(int row, int from, int to) { return ScreenText(con.screen(), row, from, to); }

  // The print form answered: rig, power, antenna, operators, club, lines per page.
  void AnswerPrintForm(std::string_view linesPerPage = "30") {
    // Five answers end in a return and the sixth in the Enter key, in the order the form asks for
    // them.
    fe.Type("FT-1000\r100\rDIPOLE\rCT1ABC\rREP\r").Type(linesPerPage).Key(key::kEnter);
  }
};

TEST_F(CommandWords, OnlyTheWholeWordIsACommand) {
  Fill(2);
  const Screen before = con.screen();
  for (const char* text : {"", "EA1ABC", "quit", "QUI", "QUITS", "ADIFX", "LOG-RES", "LOG/RE",
                           "PRINT", "MEMO", "HELPME", "DISTR/P"}) {
    EXPECT_FALSE(RunCommand(s, text)) << text;
  }
  // The whole screen is compared, so a refused word may not leave even a message behind.
  EXPECT_TRUE(con.screen() == before);
  EXPECT_FALSE(dir.Exists("TEST.ADI"));
  EXPECT_FALSE(dir.Exists("TEST.RES"));
}

TEST_F(CommandWords, EveryWordRunsItsCommand) {
  // Each word with the keys its command waits for; the screen or file it leaves.
  EXPECT_TRUE(RunCommand(s, "MEM"));
  EXPECT_EQ(Row(25, 3, 35), "  Memory available for 3000 QSO`s");

  EXPECT_TRUE(RunCommand(s, "MULT"));
  EXPECT_EQ(Row(19, 1, 4), " (0)");

  // The check sits in the key queue ahead of the space, so it sees the list while the command
  // still waits.
  fe.Then([&] { EXPECT_EQ(Row(4, 58, 68), "AV - AVEIRO"); }).Key(' ');
  EXPECT_TRUE(RunCommand(s, "DISTR"));

  fe.Then([&] {
      EXPECT_NE(DumpText(con.screen()).find("Are you sure ?  (Y/N)"), std::string::npos);
    }).Key('n');
  // True means the word was a command, not that it was carried through: the answer here was No.
  EXPECT_TRUE(RunCommand(s, "QUIT"));
  EXPECT_FALSE(dir.Exists("TEST.PAR")) << "answered No, nothing is saved";

  fe.Then([&] {
      EXPECT_NE(DumpText(con.screen()).find(" GMT OK? "), std::string::npos);
    }).Key(key::kEsc);
  EXPECT_TRUE(RunCommand(s, "TIME"));

  EXPECT_TRUE(RunCommand(s, "ADIF"));
  EXPECT_TRUE(dir.Exists("TEST.ADI"));
  EXPECT_TRUE(RunCommand(s, "LOG/RES"));
  EXPECT_TRUE(dir.Exists("TEST.RES"));
  // A key left over would mean that some command did not wait for its answer.
  EXPECT_EQ(fe.pending(), 0u);
}

TEST_F(CommandWords, HelpShowsThePagesWhenThereAreAny) {
  EXPECT_TRUE(RunCommand(s, "HELP")) << "a word even before the help pages exist";
  int shown = 0;
  s.hooks.showHelp = [&] {
    ++shown;
    con.TextBackground(colour::kBlue);
  };
  EXPECT_TRUE(RunCommand(s, "HELP"));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(con.textAttr() >> 4, colour::kGreen) << "the background is green again";
}

TEST_F(CommandWords, FileCommandsReportTheirFilesOnTheMessageLine) {
  Fill(3);
  EXPECT_TRUE(RunCommand(s, "ADIF"));
  EXPECT_EQ(Row(19, 14, 46), " CONVERSION READY -> TEST.ADI !  ");

  AnswerPrintForm();
  EXPECT_TRUE(RunCommand(s, "PRINTLOG"));
  EXPECT_EQ(Row(19, 14, 46), " CONTEST LOG  OK -> TEST.FIL !   ");
  EXPECT_EQ(Row(20, 14, 48), " CABRILLO FILE OK -> TEST.CBR !    ");
  EXPECT_TRUE(dir.Exists("TEST.FIL"));
  // The power typed into the form reaches the Cabrillo file.
  EXPECT_NE(dir.Read("TEST.CBR").find("SOAPBOX: PWR:100\r\n"), std::string::npos);
  EXPECT_EQ(s.printDetails.club, "REP") << "the details stay for the run";

  EXPECT_TRUE(RunCommand(s, "LOG/RES"));
  EXPECT_EQ(Row(19, 14, 46), " CONVERSION READY   -> TEST.RES !");
}

// With TEST the message has 33 characters and fits; with PORTUGAL it would have 37, so its last
// two, the blank and the mark, are cut.
TEST_F(CommandWords, AnEightCharacterNameCutsTheLastMessage) {
  s.baseName = "PORTUGAL";
  EXPECT_TRUE(RunCommand(s, "LOG/RES"));
  // 35 characters at most: the final "!" is lost.
  EXPECT_EQ(Row(19, 14, 51), " CONVERSION READY   -> PORTUGAL.RES   ");
  EXPECT_TRUE(dir.Exists("PORTUGAL.RES"));
}

TEST_F(CommandWords, PrintlogWritesTheFilFileWithTheLinesPerPageTyped) {
  // The 31st contact needs a second page at 30 lines but not at 70, hence 4 pages and then 3.
  Fill(31);
  AnswerPrintForm("30");
  RunCommand(s, "PRINTLOG");
  EXPECT_NE(dir.Read("TEST.FIL").find("PAGE  : 4 of 4\r\n"), std::string::npos);
  AnswerPrintForm("70");
  RunCommand(s, "PRINTLOG");
  const std::string fil = dir.Read("TEST.FIL");
  EXPECT_NE(fil.find("PAGE  : 3 of 3\r\n"), std::string::npos);
  EXPECT_EQ(fil.find("PAGE  : 4 of"), std::string::npos) << "the file was replaced whole";
}

TEST_F(CommandWords, AFailingExportEndsTheProgramAndLeavesTheOldFileAndTheLog) {
  Fill(5);
  // The log is put on disk first, so there is a file to compare after the failure.
  for (int i = 1; i <= 5; ++i) WriteQso(s.log, i, s.logPath());
  const std::string log = dir.Read("TEST.LOG");
  dir.Write("TEST.ADI", "the ADI file of an hour ago");
  try {
    // The limit lives only inside the try block, after the setup files are written.
    testing::FileSizeLimit full(200);  // the header and two contacts at most
    RunCommand(s, "ADIF");
    FAIL() << "the export did not fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Report(), "Runtime error 101 at ExportAdif TEST.ADI.");
  }
  // The old text survives whole, so a failed export must not have begun overwriting it.
  EXPECT_EQ(dir.Read("TEST.ADI"), "the ADI file of an hour ago");
  EXPECT_EQ(dir.Read("TEST.LOG"), log);
  EXPECT_EQ(Row(19, 14, 46).find("CONVERSION"), std::string::npos) << "no success message";
}

}  // namespace
}  // namespace miru
