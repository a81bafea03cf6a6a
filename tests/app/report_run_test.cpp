// --report from the shell: the claimed score is the one the statistics panel shows on the same
// contest, the refusals and failed writes leave the folder as it was, and the page drawn by a
// real browser (headless Chromium) shows its title and the charts of the bands worked.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/shell_report.h"
#include "commands/report_fixture.h"
#include "commands/report_page.h"
#include "contestlog/contest_log.h"
#include "display/machine/fake_machine.h"
#include "logging/statistics.h"
#include "support/file_size_limit.h"
#include "support/folder_snapshot.h"
#include "support/miru_files.h"
#include "support/png_image.h"
#include "support/program_driver.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using testing::FolderOf;
using testing::ProcessResult;
using testing::TempDir;

using testing::kParFile;

std::string ReportLogFile() {
  const std::vector<std::uint8_t> bytes = LogFileBytes(testing::ReportContest().log);
  return std::string(bytes.begin(), bytes.end());
}

// The folder of contest T with the shipped country file; without a LOG file when log is empty.
void WriteContest(const TempDir& dir, const std::string& log) {
  dir.Write("CTCTY.DAT", testing::ShippedCountryFile());
  dir.Write("T.PAR", kParFile);
  if (!log.empty()) dir.Write("T.LOG", log);
}

TEST(ReportRun, TheClaimedScoreIsTheOneThePanelShows) {
  testing::ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.dir.Write("T.LOG", ReportLogFile());
  d.PassStartUp();
  d.Start({"T"});
  ASSERT_FALSE(d.status) << d.program->exitMessage();
  const std::int64_t panelScore = ClaimedScore(d.session().totals);
  EXPECT_EQ(panelScore, 270);
  EXPECT_NE(d.Row(19, 62, 80).find(std::to_string(panelScore)), std::string::npos)
      << "the panel's SCORE row: " << d.Row(19, 62, 80);
  d.program.reset();

  const ProcessResult r = testing::RunMiruIn(d.dir.path(), {"--report", "t"});
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output, "miru: T -> T.HTM (the report): 14 contacts, claimed score " +
                          std::to_string(panelScore) + "\n");
  const std::string page = d.dir.Read("T.HTM");
  EXPECT_NE(page.find("<p class=\"score\">270 <span>= 10 multipliers &times; 27 points"),
            std::string::npos);
  EXPECT_FALSE(d.dir.Exists("T.LCK")) << "the lock goes with the report";
  // --output names another file; the contest's own are left as they were.
  EXPECT_EQ(testing::RunMiruIn(d.dir.path(), {"--report", "--output", "day.html", "T"}).status, 0);
  EXPECT_EQ(d.dir.Read("day.html"), page);
}

TEST(ReportRun, RefusalsAndFailedWritesLeaveTheFolderAsItWas) {
  const testing::ShellRefusal refusals[] = {
      {"no contest", {"--report", "NOPE"}, 1, "miru: there is no contest NOPE here"},
      {"no country file",
       {"--report", "T"},
       1,
       "miru: CTCTY.DAT is missing in this folder; nothing written.",
       [](const TempDir& dir) { std::filesystem::remove(dir / "CTCTY.DAT"); }},
      {"no name", {"--report"}, 2, "--report needs the contest's NAME"},
      {"an export's option", {"--report", "T", "--power", "5"}, 2, "goes only with --export"},
      {"a second action", {"--report", "--export", "adif", "T"}, 2, "cannot go with"},
      {"no contest name", {"--report", "../T"}, 2, "is not a contest name"},
      {"the log as output",
       {"--report", "T", "--output", "./T.LOG"},
       1,
       "is the contest's own file T.LOG"},
      {"a folder that is not there",
       {"--report", "T", "--output", "gone/T.HTM"},
       2,
       "miru: Runtime error 2 at WriteReport T.HTM. Nothing written."},
  };
  testing::ExpectRefusalsLeaveTheFolder(refusals, [](const TempDir& dir) {
    WriteContest(dir, ReportLogFile());
    dir.Write("T.HTM", "the report of an hour ago");
  });
}

TEST(ReportRun, AFullDiskOrAnOpenContestLeavesTheOldReport) {
  TempDir dir;
  WriteContest(dir, ReportLogFile());
  dir.Write("T.HTM", "the report of an hour ago");
  FakeMachine machine(dir.path());
  auto before = FolderOf(dir);
  ShellOutcome outcome;
  {
    testing::FileSizeLimit full(2000);  // less than the page's style sheet
    outcome = RunReport(ParseOptions({"miru", "--report", "T"}), machine);
  }
  EXPECT_EQ(outcome.status, 101);
  EXPECT_EQ(outcome.err, "miru: Runtime error 101 at WriteReport T.HTM. Nothing written.\n");
  EXPECT_EQ(FolderOf(dir), before);

  testing::ProgramDriver d;
  d.dir.Write("T.PAR", kParFile);
  d.PassStartUp();
  d.Start({"T"});  // the script ends with the contest open in the entry loop
  ASSERT_FALSE(d.status);
  before = FolderOf(d.dir);
  const ProcessResult r = testing::RunMiruIn(d.dir.path(), {"--report", "T"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output, "miru: the contest T is open in another copy of miru.\n");
  EXPECT_EQ(FolderOf(d.dir), before);
}

// Headless Chromium on a page of the folder, with a profile of its own that it throws away.
ProcessResult Chromium(const std::filesystem::path& page, const std::vector<std::string>& what) {
  const TempDir profile;
  std::vector<std::string> argv = {"chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--disable-quic",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--hide-scrollbars",
                                   "--user-data-dir=" + profile.path().string()};
  // Chromium's sandbox does not run as root.
  if (::geteuid() == 0) argv.push_back("--no-sandbox");
  argv.insert(argv.end(), what.begin(), what.end());
  argv.push_back("file://" + page.string());
  return testing::RunProcess(argv);
}

struct Drawn {
  std::string dom;
  testing::PngImage image;
};

// The report of the contest in dir, drawn; the screenshot is kept under the build folder.
Drawn DrawReport(const TempDir& dir, const std::string& artefact) {
  Drawn drawn;
  const ProcessResult report = testing::RunMiruIn(dir.path(), {"--report", "T"});
  EXPECT_EQ(report.status, 0) << report.output;
  drawn.dom = Chromium(dir / "T.HTM", {"--dump-dom"}).output;
  const std::filesystem::path shots = MIRU_BINARY_DIR "/test-artefacts";
  std::filesystem::create_directories(shots);
  const std::filesystem::path png = shots / artefact;
  std::filesystem::remove(png);
  const ProcessResult shot =
      Chromium(dir / "T.HTM", {"--window-size=1000,1800", "--screenshot=" + png.string()});
  EXPECT_EQ(shot.status, 0) << shot.output;
  std::ifstream in(png, std::ios::binary);
  drawn.image = testing::DecodePng(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  EXPECT_EQ(drawn.image.error, "") << png;
  return drawn;
}

int PixelsOf(const testing::PngImage& image, std::string_view colour) {
  const auto rgb =
      static_cast<std::uint32_t>(std::stoul(std::string(colour.substr(1)), nullptr, 16));
  int count = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) count += image.At(x, y) == rgb;
  }
  return count;
}

TEST(ReportRun, ChromiumShowsTheTitleAndDrawsEachBandsCharts) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/chromium"))
      << "chromium is missing: scripts/test installs it (scripts/deps, test list)";
  TempDir worked, empty;
  WriteContest(worked, ReportLogFile());
  WriteContest(empty, "");
  const Drawn page = DrawReport(worked, "report.png");
  const Drawn blank = DrawReport(empty, "report-empty.png");

  for (const Drawn* d : {&page, &blank}) {
    EXPECT_NE(d->dom.find("<title>Contest report: CT1ABC (T)</title>"), std::string::npos);
    EXPECT_NE(d->dom.find("<h1>Contest report: CT1ABC</h1>"), std::string::npos) << d->dom;
  }
  EXPECT_NE(page.dom.find("<p class=\"score\">270 <span>"), std::string::npos);
  EXPECT_NE(blank.dom.find("<p class=\"score\">0 <span>"), std::string::npos);

  ASSERT_EQ(page.image.width, 1000);
  ASSERT_EQ(page.image.height, 1800);
  int inked = 0;
  for (int y = 0; y < page.image.height; ++y) {
    for (int x = 0; x < page.image.width; ++x) inked += page.image.At(x, y) != 0xFFFFFF;
  }
  EXPECT_GT(inked, page.image.width * page.image.height / 20) << "a page nearly blank";
  // The bars and lines of every band worked, in the band's colour; the contest with no contacts
  // has no chart at all. (20 m shares its green with the page's rules.)
  for (BandIndex b : {1, 2, 3, 5, 6}) {
    SCOPED_TRACE(BandTable[b].str());
    EXPECT_GT(PixelsOf(page.image, kReportBandColours[b]), 400);
    EXPECT_EQ(PixelsOf(blank.image, kReportBandColours[b]), 0);
  }
}

}  // namespace
}  // namespace miru
