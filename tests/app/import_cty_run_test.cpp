// The real binary's shell actions: --import-cty on the installed country file and on damaged
// ones, --version and a wrong option, all without a terminal; the imported file then loads
// at start-up like any CTCTY.DAT.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "countries/country_file.h"
#include "support/program_driver.h"
#include "support/shell_run.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using testing::ProcessResult;
using testing::TempDir;

constexpr char kPackageCty[] = "/usr/share/hamradio-files/cty.dat";

TEST(ImportCtyRun, TheInstalledCountryFileBecomesTheCtctyDatTheProgramLoads) {
  ASSERT_TRUE(std::filesystem::exists(kPackageCty))
      << kPackageCty << " is missing: install the Debian package hamradio-files";
  TempDir dir;
  std::filesystem::copy_file(kPackageCty, dir / "cty.dat");
  const ProcessResult r = testing::RunMiruIn(dir.path(), {"--import-cty", "cty.dat"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string text = dir.Read("CTCTY.DAT");
  const int count = ParseCountryFile(text).table.installedCount();
  EXPECT_EQ(r.output, "miru: cty.dat -> CTCTY.DAT: 340 DXCC entities, " + std::to_string(count) +
                          " prefixes and calls\n");
  EXPECT_EQ(text.rfind("## CTCTY.DAT of 02.05.2023 from cty.dat\r\n", 0), 0u);

  testing::ProgramDriver d;
  d.dir.Write("CTCTY.DAT", text);
  d.Start({"TEST"});
  EXPECT_EQ(d.Row(1, 1, 39), "CTCTY.DAT of 02.05.2023 from cty.dat   ");
  const std::string countLine =
      "CTCTY.DAT -> " + std::to_string(count) + " prefixes installed.           ...any key...";
  EXPECT_EQ(d.Row(2, 1, static_cast<int>(countLine.size())), countLine);
}

TEST(ImportCtyRun, BadInputWritesNothingAndSaysWhy) {
  TempDir dir;
  dir.Write("cut.dat",
            "Portugal:                 14:  37:  EU:   39.50:     8.00:     0.0:  CT:\n"
            "    CQ0,CR5,\n");
  dir.Write("CTCTY.DAT", "kept\r\n");
  ProcessResult r = testing::RunMiruIn(dir.path(), {"--import-cty", "cut.dat"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.output,
            "miru: cut.dat: the file ends inside the prefixes of \"Portugal\": it is cut short; "
            "nothing written\n");
  EXPECT_EQ(dir.Read("CTCTY.DAT"), "kept\r\n");

  r = testing::RunMiruIn(dir.path(), {"--import-cty=missing.dat", "OUT.DAT"});
  EXPECT_EQ(r.status, 2);  // file not found
  EXPECT_EQ(r.output, "miru: Runtime error 2 at ImportCty missing.dat.\n");
  EXPECT_FALSE(dir.Exists("OUT.DAT"));
}

TEST(ImportCtyRun, VersionAndWrongOptionsNeedNoTerminal) {
  TempDir dir;
  ProcessResult r = testing::RunMiruIn(dir.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, "miru 1.0\u00DF\n");

  r = testing::RunMiruIn(dir.path(), {"--import-cty"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.output.rfind("miru: option '--import-cty' needs a value\nUsage: miru ", 0), 0u)
      << r.output;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace miru
