/*
 * Runs the backup to drive A: against a temporary directory that plays the diskette, and checks
 * the files left there and the message on the screen. The drive counts as ready only once a test
 * passes that directory to set_drive_a. Contacts are first written to the session's LOG file,
 * which the copy is compared with, while the PAR copy is compared with a fixed text.
 */
#include "commands/backup.h"

#include <gtest/gtest.h>

#include <string>

#include "contestlog/contest_log.h"
#include "display/machine/runtime_error.h"
#include "logging/session_fixture.h"
#include "support/file_size_limit.h"

namespace miru {
namespace {

// Must agree with the values set in the constructor below; the last line is the worked ticks.
constexpr char kPar[] = "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1234\r\n";

class DriveABackup : public testing::SessionTest {
 protected:
  DriveABackup() {
    s.baseName = "TEST";
    s.station.callsign = "CT1ABC";
    s.station.operatorName = "JOAO SILVA";
    s.station.homeAddress = "RUA A 1";
    s.station.district = "LX";
    s.clock.workedTicks = 1234;
  }

  // n contacts, each written to the LOG file as the entry loop writes it.
  void Log(int n) {
    Fill(n);
    for (int i = 1; i <= n; ++i) WriteQso(s.log, i, s.logPath());
  }

  // Row 19, columns 14 to 46: 33 characters, so the expected texts include the blanks around the
  // message.
  std::string Message() { return ScreenText(con.screen(), 19, 14, 46); }

  testing::TempDir drive;
};

TEST_F(DriveABackup, NotReadyWritesNothing) {
  Log(2);
  dir.Write("TEST.NOT", "notes");
  BackupToDriveA(s);
  EXPECT_EQ(Message(), "      DRIVE A: NOT READY    !    ");
  EXPECT_TRUE(std::filesystem::is_empty(drive.path()));
  EXPECT_EQ(con.windowY1(), 7) << "the log window is current again";
}

TEST_F(DriveABackup, ReadyCopiesTheLogFileAndThePar) {
  Log(3);
  machine.set_drive_a(drive.path());
  // Three contacts take 183 bytes at 61 each, so writing over this file without shortening it
  // would leave old bytes at the end.
  drive.Write("TEST.LOG", std::string(1000, 'x'));  // an older, longer copy
  dir.Write("TEST.NOT", "notes");
  BackupToDriveA(s);
  ASSERT_EQ(dir.Read("TEST.LOG").size(), 3 * kQsoRecordSize);
  EXPECT_EQ(drive.Read("TEST.LOG"), dir.Read("TEST.LOG"));
  EXPECT_EQ(drive.Read("TEST.PAR"), kPar);
  EXPECT_FALSE(drive.Exists("TEST.NOT")) << "the notebook is not copied";
  EXPECT_EQ(Message(), "  CONTEST-LOG SAVED TO DRIVE A: !");
}

TEST_F(DriveABackup, AnEmptyLogGivesAnEmptyLogFile) {
  machine.set_drive_a(drive.path());
  BackupToDriveA(s);
  EXPECT_TRUE(drive.Exists("TEST.LOG"));
  EXPECT_EQ(drive.Read("TEST.LOG"), "");
  EXPECT_EQ(drive.Read("TEST.PAR"), kPar);
}

TEST_F(DriveABackup, AFullDisketteEndsTheProgramAndLeavesTheOldCopyAndTheLog) {
  Log(5);
  machine.set_drive_a(drive.path());
  const std::string log = dir.Read("TEST.LOG");
  drive.Write("TEST.LOG", "yesterday's copy");
  try {
    // Five contacts need 305 bytes, so the write fails partway. The limit lives only inside the
    // try block and is lifted before the checks below.
    testing::FileSizeLimit full(100);  // less than the five contacts
    BackupToDriveA(s);
    FAIL() << "the copy did not fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), dos::kDiskWriteError);
    EXPECT_EQ(e.address(), "BackupToDriveA TEST.LOG");
  }
  // The old copy must survive a failed write, so a partly written file may not take its place.
  EXPECT_EQ(drive.Read("TEST.LOG"), "yesterday's copy");
  EXPECT_EQ(dir.Read("TEST.LOG"), log);
  EXPECT_EQ(Message().find("SAVED"), std::string::npos) << "no success message";
}

}  // namespace
}  // namespace miru
