// The real binary's shell actions: --import-cty on the installed country file and on damaged
// ones, --version and a wrong option, all without a terminal; the imported file then loads
// at start-up like any CTCTY.DAT.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A pipe or a device has no size to refuse it by: no more than the largest country file (16
// MiB) is read of any input, and nothing written.
TEST(ImportCtyRun, NoInputIsReadPastTheLargestCountryFile) {
  TempDir dir;
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // AddressSanitizer reserves more address space than any limit
#else
  const std::string limit = "ulimit -v 1000000; ";  // 1 GB: an endless read ends here
#endif
  const std::string refused =
      "miru: /dev/stdin: more than 16777216 bytes: too large for a country file; nothing "
      "written\n";
  struct Case {
    const char* what;
    std::string script;  // run in the folder; $1 is the binary
    std::string output;
  };
  const Case cases[] = {
      {"a device without an end", limit + "exec \"$1\" --import-cty /dev/zero OUT.DAT",
       "miru: /dev/zero: more than 16777216 bytes: too large for a country file; nothing "
       "written\n"},
      // The writer of 40 MB is cut off by the closed pipe: it never says "whole".
      {"a pipe of 40 MB",
       "(head -c 40000000 /dev/zero && echo whole >&2) | \"$1\" --import-cty /dev/stdin OUT.DAT",
       refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProcessResult r = testing::RunProcess({"sh", "-c", "cd \"$2\" && " + c.script, "sh",
                                                 MIRU_BINARY_DIR "/miru", dir.path().string()});
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output, c.output);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

// OUT is replaced by the new file: never a FIFO or a device in its place.
TEST(ImportCtyRun, AnOutThatIsNotARegularFileIsRefused) {
  ASSERT_TRUE(std::filesystem::exists(kPackageCty))
      << kPackageCty << " is missing: install the Debian package hamradio-files";
  TempDir dir;
  std::filesystem::copy_file(kPackageCty, dir / "cty.dat");
  ASSERT_EQ(::mkfifo((dir / "PIPE").c_str(), 0644), 0);
  const ProcessResult r = testing::RunMiruIn(dir.path(), {"--import-cty", "cty.dat", "PIPE"});
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.output, "miru: Runtime error 5 at ImportCty PIPE.\n");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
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
