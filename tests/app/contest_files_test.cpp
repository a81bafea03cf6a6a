// What start-up refuses to open, and the lock that keeps a contest to one copy of the program.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "support/child_process.h"
#include "support/miru_files.h"
#include "support/program_driver.h"

namespace miru {
namespace {

using testing::ChildResult;
using testing::ProgramDriver;
using testing::RunInChild;

using testing::kParFile;
// What a program started on a folder reports back: its exit status, its message and whether
// it showed anything. 99: it started and waited for a key the script did not have.
constexpr int kStarted = 99;

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

int StartOn(const std::filesystem::path& dir, std::string& report) {
  FakeMachine machine{dir};
  HeadlessFrontEnd keys{machine};
  Program program(keys, machine);
  int status = kStarted;
  try {
    status = program.Run({"miru", "T"});
  } catch (const ScriptEnded&) {
  }
  report = program.exitMessage() + (keys.presents() == 0 ? " (nothing shown)" : " (shown)");
  return status;
}

ChildResult StartInChild(const std::filesystem::path& dir) {
  return RunInChild([&](std::string& report) { return StartOn(dir, report); });
}

// The fault: two copies on one contest, each logging, and the LOG file kept only what the last
// one to quit had. The second copy now stops at once and the first logs on.
TEST(ContestFiles, ASecondCopyOnAnOpenContestStopsBeforeItShowsOrWritesAnything) {
  ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.PassStartUp();
  d.keys.Type("DL1AA\r\r\r1\r").Then([&] {
    const std::set<std::string> before = Entries(d.dir.path());
    const std::string log = d.dir.Read("T.LOG");
    const ChildResult second = StartInChild(d.dir.path());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.report,
              "miru: the contest T is open in another copy of miru. (nothing shown)");
    EXPECT_EQ(Entries(d.dir.path()), before);
    EXPECT_EQ(d.dir.Read("T.LOG"), log);
  });
  d.keys.Type("EA1AA\r\r\r2\rquit\ry");
  d.Start({"T"});
  ASSERT_EQ(d.status, 0) << d.program->exitMessage();
  EXPECT_EQ(d.dir.Read("T.LOG").size(), 2 * 61u);

  // Once the first copy has ended, the contest opens again, and the lock file is gone.
  d.program.reset();
  EXPECT_FALSE(d.dir.Exists("T.LCK"));
  EXPECT_EQ(StartInChild(d.dir.path()).status, kStarted);
}

TEST(ContestFiles, ACopyThatDiedHoldsNoLock) {
  testing::TempDir dir;
  dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
  dir.Write("T.PAR", kParFile);
  const ChildResult killed = RunInChild([&](std::string&) {
    FakeMachine machine{dir.path()};
    HeadlessFrontEnd keys{machine};
    auto* program = new Program(keys, machine);  // never destroyed: the process dies holding it
    try {
      program->Run({"miru", "T"});
    } catch (const ScriptEnded&) {
      ::kill(::getpid(), SIGKILL);
    }
    return 0;
  });
  EXPECT_EQ(killed.status, 128 + SIGKILL);
  EXPECT_TRUE(dir.Exists("T.LCK"));  // the file stays, the lock went with the process

  std::string report;
  EXPECT_EQ(StartOn(dir.path(), report), kStarted) << report;
}

struct Planted {
  const char* name;
  const char* file;
  const char* message;
  void (*plant)(const testing::TempDir& dir, const char* file);
};

void PrintTo(const Planted& p, std::ostream* os) { *os << p.name; }

void Link(const testing::TempDir& dir, const char* file) {
  std::filesystem::create_symlink(dir / "ELSEWHERE", dir / file);
}
void Folder(const testing::TempDir& dir, const char* file) {
  std::filesystem::create_directory(dir / file);
}
void HardLink(const testing::TempDir& dir, const char* file) {
  std::filesystem::create_hard_link(dir / "ELSEWHERE", dir / file);
}
void Fifo(const testing::TempDir& dir, const char* file) {
  ASSERT_EQ(::mkfifo((dir / file).c_str(), 0644), 0);
}

class PlantedFiles : public ::testing::TestWithParam<Planted> {};

// A link was written through during the run and replaced by a plain file at quit, a FIFO hung
// the program, a folder lost the first contact: each is refused before anything is shown.
TEST_P(PlantedFiles, AreRefusedBeforeAnythingIsShownOrWritten) {
  const Planted p = GetParam();
  testing::TempDir dir;
  dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
  dir.Write("ELSEWHERE", "somebody's file");
  if (std::string_view(p.file) != "T.PAR") dir.Write("T.PAR", kParFile);
  p.plant(dir, p.file);
  const std::set<std::string> before = Entries(dir.path());

  std::string report;
  EXPECT_EQ(StartOn(dir.path(), report), 1);
  EXPECT_EQ(report, std::string(p.message) + " (nothing shown)");
  EXPECT_EQ(Entries(dir.path()), before);
  EXPECT_EQ(dir.Read("ELSEWHERE"), "somebody's file");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedFiles,
    ::testing::Values(
        Planted{"LogLink", "T.LOG", "miru: T.LOG is a link; the contest T is not opened.", Link},
        Planted{"ParLink", "T.PAR", "miru: T.PAR is a link; the contest T is not opened.", Link},
        Planted{"NotLink", "T.NOT", "miru: T.NOT is a link; the contest T is not opened.", Link},
        Planted{"FrqLink", "T.FRQ", "miru: T.FRQ is a link; the contest T is not opened.", Link},
        Planted{"LogFolder", "T.LOG", "miru: T.LOG is a folder; the contest T is not opened.",
                Folder},
        Planted{"LogFifo", "T.LOG",
                "miru: T.LOG is not a regular file; the contest T is not opened.", Fifo},
        Planted{"LockLink", "T.LCK", "miru: T.LCK is a link; the contest T is not opened.", Link},
        Planted{"JournalLink", "T.JNL", "miru: T.JNL is a link; the contest T is not opened.",
                Link},
        Planted{"JournalFifo", "T.JNL",
                "miru: T.JNL is not a regular file; the contest T is not opened.", Fifo},
        Planted{"LogHardLink", "T.LOG", "miru: T.LOG is a hard link; the contest T is not opened.",
                HardLink},
        Planted{"ParHardLink", "T.PAR", "miru: T.PAR is a hard link; the contest T is not opened.",
                HardLink},
        Planted{"NotHardLink", "T.NOT", "miru: T.NOT is a hard link; the contest T is not opened.",
                HardLink}),
    [](const auto& info) { return std::string(info.param.name); });

// A kill while a file was replaced leaves its temporary file; with the lock held nobody else
// is writing one of the contest's, so the next start removes them and says how many.
TEST(ContestFiles, TheTemporaryFilesOfAnInterruptedRunAreRemovedAtStartUp) {
  ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  for (const char* leftover : {"T.LOG.4711-52.$$$", "T.PAR.12-999999.$$$", "T.ADI.7-0.$$$"})
    d.dir.Write(leftover, "part of a rewrite");
  // Not the contest's own leftovers: another contest's, other names, a folder, a link.
  const std::set<std::string> others = {"U.LOG.4711-52.$$$", "T.LOG.$$$",      "T.LOG.4711.$$$",
                                        "T.LOG.47-x1.$$$",   "TT.LOG.1-2.$$$", "T.LOG.1-2.$$$.OLD",
                                        "T.NOT.3-4.$$$",     "T.RES.5-6.$$$"};
  for (const std::string& other : others) {
    if (other == "T.NOT.3-4.$$$") {
      std::filesystem::create_directory(d.dir / other);
    } else if (other == "T.RES.5-6.$$$") {
      std::filesystem::create_symlink("CTCTY.DAT", d.dir / other);
    } else {
      d.dir.Write(other, "somebody's");
    }
  }
  d.PassStartUp();
  d.keys.Type("quit\ry");
  d.Start({"T"});
  ASSERT_EQ(d.status, 0);
  EXPECT_EQ(d.program->exitMessage(),
            "miru: 3 temporary files left by an interrupted run of T removed.");
  d.program.reset();
  std::set<std::string> expected = others;
  expected.insert({"CTCTY.DAT", "T.PAR", "T.LOG"});
  EXPECT_EQ(Entries(d.dir.path()), expected);

  // None left: nothing said.
  ProgramDriver again;
  again.dir.Write("T.PAR", kParFile);
  again.PassStartUp();
  again.keys.Type("quit\ry");
  again.Start({"T"});
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(again.program->exitMessage(), "");
}

// A folder in which the files cannot be replaced is refused at start-up, not at every quit.
// The child runs as another user when the tests run as root, who may write anywhere.
TEST(ContestFiles, AnUnwritableFolderIsRefusedAtStartUp) {
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "writable" : "unwritable");
    testing::TempDir dir;
    dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
    dir.Write("T.PAR", kParFile);
    ::chmod((dir / "T.PAR").c_str(), 0666);
    ::chmod(dir.path().c_str(), writable ? 0777 : 0555);
    const ChildResult child = RunInChild([&](std::string& report) {
      if (::geteuid() == 0 && ::setuid(65534) != 0) {
        report = "cannot become another user";
        return 98;
      }
      return StartOn(dir.path(), report);
    });
    ::chmod(dir.path().c_str(), 0755);
    if (writable) {
      EXPECT_EQ(child.status, kStarted) << child.report;
    } else {
      EXPECT_EQ(child.status, 1);
      EXPECT_EQ(child.report, "miru: the folder " + dir.path().string() +
                                  " is not writable, so the files of the contest T could not "
                                  "be saved; it is not opened. (nothing shown)");
    }
  }
}

}  // namespace
}  // namespace miru
