// MASTER.SCP from the command line: which file the program takes, the options that name it, a
// damaged one refused before the terminal, and --check-calls of the real binary.

#include "app/check_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/contest_lock.h"
#include "app/options.h"
#include "app/scp_startup.h"
#include "contestlog/contest_log.h"
#include "contestlog/log_fixture.h"
#include "contestlog/qso_record.h"
#include "display/machine/fake_machine.h"
#include "support/miru_files.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::Contact;
using testing::ProcessResult;
using testing::RunMiruIn;
using testing::TempDir;

using testing::kParFile;

// Checks the choice and use of the call database at three levels: option parsing,
// ChooseScpDatabase on a fake machine, and the real binary run in a temporary folder with its
// output compared. LogBytes builds the T.LOG those runs read, numbering contacts from 1 in list
// order, so the numbers in the expected listings are positions in the list. A run needs T.PAR in
// the folder before it gets as far as the log.
std::string LogBytes(const std::vector<Contact>& contacts) {
  std::string bytes;
  for (std::size_t k = 0; k < contacts.size(); ++k) {
    const QsoBytes b = EncodeQso(testing::MakeQso(static_cast<int>(k) + 1, contacts[k]));
    bytes.append(b.begin(), b.end());
  }
  return bytes;
}

// Sorted because a directory is walked in no fixed order; two lists are equal when the same names
// have the same sizes. The folder must hold plain files, as file_size fails on a directory.
std::vector<std::string> Files(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string() + " " +
                    std::to_string(std::filesystem::file_size(e.path())));
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ScpOptionsTest, WhichActionsTakeThem) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::string error;
  };
  // --scp goes with running and with --check-calls, --no-scp with running alone. A refused mix
  // must give Action::Usage and this exact message; an accepted one leaves the error empty.
  const std::vector<Case> cases = {
      {{"--scp", "A.SCP", "T"}, Action::Run, ""},
      {{"--no-scp", "T"}, Action::Run, ""},
      {{"--check-calls", "T", "--scp=A.SCP"}, Action::CheckCalls, ""},
      {{"--scp", "A.SCP", "--no-scp", "T"}, Action::Usage, "--scp cannot go with --no-scp"},
      {{"--check-calls", "T", "--no-scp"},
       Action::Usage,
       "option '--no-scp' goes only with running the logger"},
      {{"--scp", "A.SCP", "--export", "adif", "T"},
       Action::Usage,
       "option '--scp' goes only with running the logger and --check-calls"},
      {{"--check-calls", "T", "U"}, Action::Usage, "unexpected argument 'U'"},
      {{"--check-calls"}, Action::Usage, "option '--check-calls' needs a value"},
      {{"--check-calls", "T", "--export", "adif", "T"},
       Action::Usage,
       "--check-calls cannot go with --export"},
  };
  for (const Case& c : cases) {
    // ParseOptions expects the program's name first, as in argv, so it is put before the case's
    // own arguments.
    std::vector<std::string> args{"miru"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Options o = ParseOptions(args);
    EXPECT_EQ(o.action, c.action) << c.args[0] << " " << o.error;
    EXPECT_EQ(o.error, c.error) << c.args[0];
  }
  // An option may follow the contest name, and the name is kept as typed, still in lower case.
  const Options o = ParseOptions({"miru", "--check-calls", "t", "--scp", "A.SCP"});
  EXPECT_EQ(o.argument, "t");
  EXPECT_EQ(o.scp.file, "A.SCP");
}

// The files are added step by step, so each check depends on what the folder holds by then.
TEST(ChooseScpTest, TheNamedFileThenTheFoldersThenTheInstalledOne) {
  TempDir dir;
  FakeMachine machine(dir.path());
  dir.Write("OTHER.SCP", "OTHER1\n");
  dir.Write("INSTALLED.SCP", "INST1\n");
  const std::filesystem::path installed = dir.path() / "INSTALLED.SCP";
  // Each usable file starts with a different call, so the first call tells which file was taken. A
  // bare "none: " means no database and no error.
  const auto first = [&](const ScpOptions& o, const std::filesystem::path& inst) {
    const ScpChoice c = ChooseScpDatabase(o, machine, inst);
    return c.database ? std::string(c.database->calls.front().view()) : "none: " + c.error;
  };
  EXPECT_EQ(first({}, installed), "INST1");
  // With no file in the folder and none installed, the program simply has no database; that is not
  // an error.
  EXPECT_EQ(first({}, dir.path() / "MISSING"), "none: ");
  dir.Write("MASTER.SCP", "FOLDER1\n");
  EXPECT_EQ(first({}, installed), "FOLDER1");
  EXPECT_EQ(first({(dir.path() / "OTHER.SCP").string(), false}, installed), "OTHER1");
  EXPECT_EQ(first({std::nullopt, true}, installed), "none: ");
  // A named file that is not there is not passed over for another.
  const std::string missing = (dir.path() / "NO.SCP").string();
  EXPECT_EQ(first({missing, false}, installed), "none: " + missing + ": no such file");
  // A folder file with nothing but a comment is an error, and the good installed file does not
  // stand in for it.
  dir.Write("MASTER.SCP", "#\n");
  EXPECT_EQ(first({}, installed),
            "none: " + (dir.path() / "MASTER.SCP").string() + ": holds no calls");
}

TEST(CheckCallsRun, ListsTheLoggedCallsTheDatabaseDoesNotKnow) {
  TempDir dir;
  dir.Write("T.PAR", kParFile);
  dir.Write("T.LOG", LogBytes({{"K1ABC"},
                               {"DL1ABX"},
                               {"CT1ABC/P"},
                               {"EA8/DL1ABO"},
                               {"DL1ABX", "40 "},
                               {"W1AB/QRP"},
                               {"K1AB"}}));
  dir.Write("MASTER.SCP", "# the folder's\nK1ABC\nCT1ABC\nDL1ABO\nW1AB/QRP\n");
  const std::vector<std::string> before = Files(dir);

  // The name is given as t, yet T.PAR is found and the output says T.
  ProcessResult r = RunMiruIn(dir.path(), {"--check-calls", "t"});
  EXPECT_EQ(r.status, 0);
  // CT1ABC/P is known through CT1ABC and EA8/DL1ABO through DL1ABO, while W1AB/QRP is in the file
  // as it stands. K1AB is unknown although K1ABC begins with it. DL1ABX is listed for both its
  // contacts, giving 3 of 7, and unknown calls still leave the status at 0.
  EXPECT_EQ(r.output,
            "   2 DL1ABX\n"
            "   5 DL1ABX\n"
            "   7 K1AB\n"
            "miru: T: 3 of 7 logged calls not in MASTER.SCP\n");
  EXPECT_EQ(Files(dir), before) << "nothing written";

  dir.Write("MINE.SCP", "DL1ABX\nK1AB\n");
  r = RunMiruIn(dir.path(), {"--check-calls", "T", "--scp", "MINE.SCP"});
  EXPECT_EQ(r.status, 0);
  // The named file replaces MASTER.SCP and is not added to it: K1ABC, known before, is now listed.
  EXPECT_EQ(r.output,
            "   1 K1ABC\n"
            "   3 CT1ABC/P\n"
            "   4 EA8/DL1ABO\n"
            "   6 W1AB/QRP\n"
            "miru: T: 4 of 7 logged calls not in MINE.SCP\n");
}

TEST(CheckCallsRun, TheInstalledFileKnowsWellKnownCalls) {
  TempDir dir;
  dir.Write("T.PAR", kParFile);
  dir.Write("T.LOG", LogBytes({{"W1AW"}, {"CT1BOH"}, {"K3LR/P"}, {"CT1BOHX"}}));
  const ProcessResult r = RunMiruIn(dir.path(), {"--check-calls", "T"});
  EXPECT_EQ(r.status, 0);
  // The folder has no MASTER.SCP, so the installed file is used and named by its path. CT1BOHX is
  // listed although CT1BOH is known: a longer call does not match by its beginning.
  EXPECT_EQ(r.output, std::string("   4 CT1BOHX\nmiru: T: 1 of 4 logged calls not in ") +
                          kInstalledScpFile + "\n");
}

TEST(CheckCallsRun, Refusals) {
  TempDir dir;
  dir.Write("MASTER.SCP", "K1ABC\n");
  ProcessResult r = RunMiruIn(dir.path(), {"--check-calls", "T"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "miru: there is no contest T here (no T.PAR)\n");

  dir.Write("T.PAR", kParFile);
  // The literal is split because E is a hex digit and would be read into the \x7F escape. The
  // length is given because the last of the 8 bytes is zero, where a plain C string would end.
  dir.Write("BAD.SCP", std::string("\x7F"
                                   "ELF\x02\x01\x01\x00",
                                   8));
  r = RunMiruIn(dir.path(), {"--check-calls", "T", "--scp", "BAD.SCP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "miru: BAD.SCP: line 1 is not a call\n");

  r = RunMiruIn(dir.path(), {"--check-calls", "T/X"});
  // A name that cannot be a contest gives status 2, while a contest or database that cannot be
  // used gives 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output, "miru: \"T/X\" is not a contest name\n");
}

TEST(CheckCallsRun, AContestOpenInAnotherCopyIsRefused) {
  TempDir dir;
  dir.Write("T.PAR", kParFile);
  dir.Write("MASTER.SCP", "K1ABC\n");
  {
    // The test process holds the lock while the binary runs as a separate process; it is released
    // at the closing brace, and the same command then succeeds.
    const ContestLock held = LockContest(dir.path() / "T.LCK", "T");
    const ProcessResult r = RunMiruIn(dir.path(), {"--check-calls", "T"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.output, "miru: the contest T is open in another copy of miru.\n");
  }
  EXPECT_EQ(RunMiruIn(dir.path(), {"--check-calls", "T"}).status, 0);
}

TEST(ScpAtStartUp, ADamagedFileIsRefusedBeforeTheTerminal) {
  TempDir dir;
  dir.Write("T.PAR", kParFile);
  // One byte over the limit. The size is what gets reported, though the file holds no calls
  // either.
  dir.Write("MASTER.SCP", std::string(kScpMaxBytes + 1, '\n'));
  ProcessResult r = RunMiruIn(dir.path(), {"T"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "miru: MASTER.SCP: larger than 4 MiB; --no-scp runs without it.\n");
  // Without it the program goes on to want a terminal, which this run has none of.
  r = RunMiruIn(dir.path(), {"--no-scp", "T"});
  // Without a terminal this run cannot go far, so the check is just that the damaged file is not
  // mentioned.
  EXPECT_EQ(r.output.find("MASTER.SCP"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace miru
