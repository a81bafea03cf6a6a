// --export from the shell: each file the real binary writes is the file the command word
// writes in the full-screen program on the same contest; the refusals and failed writes
// leave the folder as it was; a contest open in the program is refused.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/shell_export.h"
#include "commands/cabrillo3_export.h"
#include "commands/contest_fixture.h"
#include "commands/export_input.h"
#include "contestlog/contest_log.h"
#include "display/machine/real_machine.h"
#include "logging/statistics.h"
#include "support/file_size_limit.h"
#include "support/folder_snapshot.h"
#include "support/miru_files.h"
#include "support/program_driver.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::FolderOf;
using testing::ProcessResult;
using testing::TempDir;

using testing::kParFile;

// The contest T typed into the headless program, dated today as the binary's clock has it,
// taken to the entry loop: the prefix count's key, then Esc in the time check.
struct TypedContest : testing::ProgramDriver {
  explicit TypedContest(const DosDate& today) {
    machine.SetDate(today.day, today.month, today.year);
    dir.Write("T.PAR", kParFile);
    PassStartUp();
  }
  void Word(std::string_view word) { keys.Type(word).Key(key::kEnter); }
};

// Runs the command words in the program and --export in the shell on the same contest.
void ExpectTheSameFiles(const std::string& logFile, bool typed) {
  // The ADI and FIL files carry today's date: once more if midnight came in between.
  for (int attempt = 0;; ++attempt) {
    const DosDate today = RealMachine().Today();
    TypedContest d(today);
    d.dir.Write("T.LOG", logFile);
    if (typed) {
      d.TypeContact("ea1abc", "5");
      d.TypeContact("ct1xyz", "lx");
      d.TypeContact("dl1aa/p", "12");
      d.TypeContact("ct4aaa", "pt");
      d.TypeContact("dl1aa/p", "13");  // a dupe, 0 points
    }
    d.Word("adif");
    d.Word("printlog");
    for (const char* entry : {"FT-1000", "100", "DIPOLE", "CT1ABC CT2XYZ", "REP", "30"}) {
      d.keys.Type(entry).Key(key::kEnter);
    }
    d.Word("log/res");
    d.Start({"T"});
    ASSERT_FALSE(d.status) << d.program->exitMessage();
    const int contacts = d.session().log.logged();
    ASSERT_EQ(contacts, static_cast<int>(logFile.size() / kQsoRecordSize) + (typed ? 5 : 0));
    const std::string cb3 = Cabrillo3Text(ExportInputOf(d.session()), kCabrillo3Contest);
    // The score the statistics panel shows.
    const std::string score = std::to_string(ClaimedScore(d.session().totals));
    d.program.reset();  // the contest is closed, its lock released

    const std::vector<std::string> details = {
        "--rig",       "FT-1000",       "--power", "100", "--antenna",        "DIPOLE",
        "--operators", "CT1ABC CT2XYZ", "--club",  "REP", "--lines-per-page", "30"};
    struct Row {
      std::string format, written, shown;
    };
    const Row rows[] = {{"adif", "T.ADI", "ADIF for general logbooks"},
                        {"res", "T.RES", "the fixed-column RES list"},
                        {"cabrillo", "T.CBR", "Cabrillo 2.0"},
                        {"printlog", "T.FIL", "the printed log"},
                        {"cabrillo3", "", "Cabrillo 3.0"}};
    for (const Row& row : rows) {
      SCOPED_TRACE(row.format);
      std::vector<std::string> args = {"--export", row.format, "t", "--output",
                                       "SHELL." + row.format};
      args.insert(args.end(), details.begin(), details.end());
      const ProcessResult r = testing::RunMiruIn(d.dir.path(), args);
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(r.output, "miru: T -> SHELL." + row.format + " (" + row.shown +
                              "): " + std::to_string(contacts) + " contacts, claimed score " +
                              score + "\n");
      const std::string expected = row.written.empty() ? cb3 : d.dir.Read(row.written);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(d.dir.Read("SHELL." + row.format), expected) << "not the same bytes";
    }
    EXPECT_FALSE(d.dir.Exists("T.LCK")) << "the lock goes with the export";
    // Without --output, the format's file of the contest.
    EXPECT_EQ(
        testing::RunMiruIn(d.dir.path(), {"--export", "cabrillo3", "T", "--power", "100"}).status,
        0);
    EXPECT_NE(d.dir.Read("T.CB3").find("\r\nCATEGORY-POWER: LOW\r\n"), std::string::npos);
    if (RealMachine().Today() == today || attempt == 1) break;
  }
}

TEST(ExportRun, EachFormatFromTheShellIsTheFileTheCommandWordWrites) {
  // A LOG file worked on 160, 80, 40, 15 and 10 m, then contacts typed on top of it (on 20 m,
  // the program's start-up band) or none: then only the entry line puts 20 m in use.
  std::vector<testing::ContactSpec> loaded;
  for (const testing::ContactSpec& c : testing::kSmallContest) {
    if (c.band != "20 ") loaded.push_back(c);
  }
  const testing::ContestFixture before(loaded);
  const std::vector<std::uint8_t> logFile = LogFileBytes(before.log);
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "contacts typed" : "the LOG file only");
    ExpectTheSameFiles(std::string(logFile.begin(), logFile.end()), typed);
  }
  // A full log has no entry line: 20 m is then in use nowhere.
  std::vector<testing::ContactSpec> full;
  while (full.size() < static_cast<std::size_t>(kMaxCapacity)) {
    full.push_back(loaded[full.size() % loaded.size()]);
  }
  const std::vector<std::uint8_t> fullFile = LogFileBytes(testing::ContestFixture(full).log);
  SCOPED_TRACE("a full log");
  ExpectTheSameFiles(std::string(fullFile.begin(), fullFile.end()), false);
}

TEST(ExportRun, RefusalsAndFailedWritesLeaveTheFolderAsItWas) {
  const testing::ShellRefusal refusals[] = {
      {"no contest", {"--export", "adif", "NOPE"}, 1, "miru: there is no contest NOPE here"},
      {"no country file",
       {"--export", "adif", "T"},
       1,
       "miru: CTCTY.DAT is missing in this folder; nothing written.",
       [](const TempDir& dir) { std::filesystem::remove(dir / "CTCTY.DAT"); }},
      {"power 0", {"--export", "cabrillo", "T", "--power", "0"}, 2, "'--power' takes a whole"},
      {"no power", {"--export", "cabrillo3", "T"}, 2, "cabrillo3 needs --power"},
      {"29 lines", {"--export", "printlog", "T", "--lines-per-page", "29"}, 2, "30 to 70"},
      {"71 lines", {"--export", "printlog", "T", "--lines-per-page", "71"}, 2, "30 to 70"},
      {"an unknown option", {"--export", "adif", "T", "--bogus"}, 2, "unknown option '--bogus'"},
      {"no contest name", {"--export", "adif", "../T"}, 2, "is not a contest name"},
      {"a folder that is not there",
       {"--export", "adif", "T", "--output", "gone/T.ADI"},
       2,  // file not found
       "miru: Runtime error 2 at ExportAdif T.ADI. Nothing written."},
      {"the log as output",
       {"--export", "res", "T", "--output", "./T.LOG"},
       1,
       "is the contest's own file T.LOG"},
      // The contest's files that are not there yet, in any case and by any path to them.
      {"a LOG not yet there as output",
       {"--export", "cabrillo", "T", "--power", "100", "--output", "T.LOG"},
       1,
       "miru: T.LOG is the contest's own file T.LOG; nothing written.",
       [](const TempDir& dir) { std::filesystem::remove(dir / "T.LOG"); }},
      {"the NOT file as output",
       {"--export", "adif", "T", "--output", "t.not"},
       1,
       "is the contest's own file T.NOT"},
      {"the lock file as output",
       {"--export", "adif", "T", "--output", "./T.LCK"},
       1,
       "is the contest's own file T.LCK"},
      {"the country file as output",
       {"--export", "adif", "T", "--output", "ctcty.dat"},
       1,
       "miru: ctcty.dat is the country file; nothing written."},
      // Another name of one of them, found by what it is rather than by its name.
      {"a link to the log elsewhere as output",
       {"--export", "adif", "T", "--output", "sub/COPY.ADI"},
       1,
       "miru: sub/COPY.ADI is the contest's own file T.LOG; nothing written.",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "sub");
         std::filesystem::create_symlink("../T.LOG", dir / "sub" / "COPY.ADI");
       }},
      {"a link to the country file elsewhere as output",
       {"--export", "adif", "T", "--output", "sub/C.ADI"},
       1,
       "miru: sub/C.ADI is the country file; nothing written.",
       [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "sub");
         std::filesystem::create_symlink("../CTCTY.DAT", dir / "sub" / "C.ADI");
       }},
      {"a FIFO as output",
       {"--export", "adif", "T", "--output", "PIPE"},
       1,
       "miru: PIPE is not a regular file; nothing written.",
       [](const TempDir& dir) { ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0); }},
      {"a folder as output",
       {"--export", "adif", "T", "--output", "SUB"},
       1,
       "miru: SUB is a folder; nothing written.",
       [](const TempDir& dir) { std::filesystem::create_directory(dir / "SUB"); }},
      {"a hard-linked log",
       {"--export", "adif", "T"},
       1,
       "miru: T.LOG is a hard link; the contest T is not opened.",
       [](const TempDir& dir) {
         std::filesystem::create_hard_link(dir / "T.LOG", dir / "OLD.LOG");
       }},
      {"a control byte in the name",
       {"--export", "adif", "K\x07\x1BT"},
       1,
       "miru: there is no contest K\\x07\\x1BT here (no K\\x07\\x1BT.PAR); nothing written."},
      {"a linked log",
       {"--export", "adif", "T"},
       1,
       "T.LOG is a link",
       [](const TempDir& dir) {
         std::filesystem::rename(dir / "T.LOG", dir / "OLD.LOG");
         std::filesystem::create_symlink("OLD.LOG", dir / "T.LOG");
       }},
  };
  testing::ExpectRefusalsLeaveTheFolder(refusals, [](const TempDir& dir) {
    dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
    dir.Write("T.PAR", kParFile);
    dir.Write("T.LOG", "");
    dir.Write("T.ADI", "the ADI file of an hour ago");
  });
}

TEST(ExportRun, AFullDiskLeavesTheOldFileAndNoTemporaryOne) {
  TempDir dir;
  dir.Write("CTCTY.DAT", "");
  dir.Write("T.PAR", kParFile);
  dir.Write("T.FIL", "the FIL file of an hour ago");
  FakeMachine machine(dir.path());
  const auto before = FolderOf(dir);
  ShellOutcome outcome;
  {
    testing::FileSizeLimit full(500);  // less than the cover sheet
    outcome = RunExport(ParseOptions({"miru", "--export", "printlog", "T"}), machine);
  }
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.err, "miru: Runtime error 101 at PrintLog T.FIL. Nothing written.\n");
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(FolderOf(dir), before);
}

// A file-size limit (ulimit -f) is a full disk to the export: the write error, reported, and
// no temporary file left; not the signal that would end the program half way.
TEST(ExportRun, AFileSizeLimitIsReportedAsTheWriteError) {
  TempDir dir;
  dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
  dir.Write("T.PAR", kParFile);
  std::vector<testing::ContactSpec> contacts;
  for (int i = 0; i < 5; ++i)
    contacts.insert(contacts.end(), testing::kSmallContest.begin(), testing::kSmallContest.end());
  const std::vector<std::uint8_t> log = LogFileBytes(testing::ContestFixture(contacts).log);
  dir.Write("T.LOG", std::string(log.begin(), log.end()));
  const auto before = FolderOf(dir);
  const ProcessResult r =
      testing::RunProcess({"sh", "-c", "cd \"$1\" && ulimit -f 2 && exec \"$2\" --export adif T",
                           "sh", dir.path().string(), MIRU_BINARY_DIR "/miru"});
  EXPECT_EQ(r.status, 101) << r.output;
  EXPECT_EQ(r.output, "miru: Runtime error 101 at ExportAdif T.ADI. Nothing written.\n");
  EXPECT_EQ(FolderOf(dir), before);
}

TEST(ExportRun, AContestOpenInTheProgramIsRefused) {
  TypedContest d(RealMachine().Today());
  d.TypeContact("ea1abc", "5");
  d.Start({"T"});  // the script ends with the contest open in the entry loop
  ASSERT_FALSE(d.status);
  const auto before = FolderOf(d.dir);
  ProcessResult r = testing::RunMiruIn(d.dir.path(), {"--export", "adif", "T"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "miru: the contest T is open in another copy of miru.\n");
  EXPECT_EQ(FolderOf(d.dir), before) << "nothing written, the program's lock left alone";

  d.program.reset();
  r = testing::RunMiruIn(d.dir.path(), {"--export", "adif", "T"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(d.dir.Read("T.ADI").find("<call:6>EA1ABC "), std::string::npos);
}

}  // namespace
}  // namespace miru
