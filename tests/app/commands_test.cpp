// Command words and the drive A copy from the call field of the running program: the word
// runs, is never logged, and the contest goes on.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "display/console/console.h"
#include "display/machine/runtime_error.h"
#include "logging/statistics.h"
#include "support/file_size_limit.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::kParFile;

// An existing contest T with no contacts, taken to the entry loop: the prefix count's key,
// then Esc in the time check.
struct Contest : testing::ProgramDriver {
  Contest() {
    dir.Write("T.PAR", kParFile);
    PassStartUp();
  }
  void Type(std::string_view call, std::string_view exchange) { TypeContact(call, exchange); }
  void Run() {
    Start({"T"});
    ASSERT_FALSE(status) << program->exitMessage();
  }
  // The message line shows the text from column 15.
  ::testing::AssertionResult ShowsMessage(std::string_view text) {
    const std::string shown = Row(19, 15, 14 + static_cast<int>(text.size()));
    if (shown == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the message line shows \"" << shown << "\"";
  }
  int Logged() { return static_cast<int>(dir.Read("T.LOG").size() / kQsoRecordSize); }
};

TEST(CommandsInTheProgram, AWordTypedInTheCallFieldRunsAndTheContestGoesOn) {
  Contest d;
  d.Type("ea1abc", "5");
  d.Type("dl1aa", "12");
  d.keys.Type("adif").Key(key::kEnter).Then([&] {
    EXPECT_TRUE(d.ShowsMessage("CONVERSION READY -> T.ADI !"));
    EXPECT_EQ(d.Row(9, 15, 28), std::string(14, ' ')) << "the call field is emptied";
  });
  d.Type("f5abc", "7");
  d.Run();

  EXPECT_EQ(d.Logged(), 3) << "the word is not logged";
  EXPECT_EQ(d.session().log.at(3).call, "F5ABC");
  const std::string adi = d.dir.Read("T.ADI");
  EXPECT_NE(adi.find("<call:5>DL1AA "), std::string::npos);
  EXPECT_EQ(adi.find("F5ABC"), std::string::npos) << "written before the third contact";
  // What the exports print is what the statistics panel shows.
  const ScoreTotals fromBook = ScoreTotalsOf(d.session().book);
  EXPECT_EQ(d.session().totals.multTotal, fromBook.multTotal);
  EXPECT_EQ(d.session().totals.pointTotal, fromBook.pointTotal);
}

TEST(CommandsInTheProgram, CtrlEnterCopiesToDriveAAndPutsTheCursorBack) {
  testing::TempDir drive;
  Contest d;
  d.Type("ea1abc", "5");
  d.keys.Type("dl1").Key(key::kCtrlEnter).Then([&] {
    EXPECT_TRUE(d.ShowsMessage("     DRIVE A: NOT READY    !"));
    EXPECT_EQ(d.keys.cursor().column, 18) << "after DL1 on the entry line";
    EXPECT_EQ(d.keys.cursor().row, 8);
    d.machine.set_drive_a(drive.path());
  });
  d.keys.Key(key::kCtrlEnter).Then([&] {
    EXPECT_TRUE(d.ShowsMessage(" CONTEST-LOG SAVED TO DRIVE A: !"));
    EXPECT_EQ(d.keys.cursor().column, 18);
    EXPECT_EQ(drive.Read("T.LOG"), d.dir.Read("T.LOG"));
  });
  d.keys.Type("aa").Key(key::kEnter).Key(key::kEnter).Key(key::kEnter).Key(key::kEnter);
  d.Run();
  EXPECT_EQ(d.session().log.at(2).call, "DL1AA") << "typing went on where it stopped";
  EXPECT_EQ(drive.Read("T.LOG").size(), kQsoRecordSize);
  EXPECT_EQ(drive.Read("T.PAR").substr(0, 8), "CT1ABC\r\n");
}

TEST(CommandsInTheProgram, AFullDriveAEndsTheProgramWithTheLogFileWhole) {
  testing::TempDir drive;
  Contest d;
  for (const char* call : {"ea1abc", "dl1aa", "f5abc"}) d.Type(call, "1");
  std::optional<testing::FileSizeLimit> full;
  d.keys
      .Then([&] {
        d.machine.set_drive_a(drive.path());
        full.emplace(100);  // less than the three contacts
      })
      .Key(key::kCtrlEnter);
  try {
    d.Start({"T"});
    FAIL() << "the copy did not fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Report(), "Runtime error 101 at BackupToDriveA T.LOG.");
  }
  full.reset();
  ASSERT_EQ(d.Logged(), 3);
  const std::vector<std::uint8_t> inMemory = LogFileBytes(d.session().log);
  EXPECT_EQ(d.dir.Read("T.LOG"), std::string(inMemory.begin(), inMemory.end()));
}

}  // namespace
}  // namespace miru
