// The real miru binary in tmux following Hamlib's dummy rig in rigctld: a short contest worked
// on three bands by retuning only the radio (rigctl), a frequency outside the bands, and the
// radio stopped and killed while the operator goes on typing.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contestlog/qso_record.h"
#include "support/miru_files.h"
#include "support/rigctld.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::TmuxSession;

constexpr int kStatusRow = 25;

class RigInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::TmuxInstalled()) << "tmux is missing: scripts/deps installs it";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    ASSERT_TRUE(rigctld_.Start()) << rigctld_.error() << " (libhamlib-utils: scripts/deps)";
    ASSERT_TRUE(rigctld_.Rigctl({"F", "7050000"})) << rigctld_.error();
    ASSERT_TRUE(rigctld_.Rigctl({"M", "USB", "2400"})) << rigctld_.error();  // the dummy's FM
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    dir_.Write("RIG.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
    session_.emplace(TmuxSession::Options{
        dir_.path(),
        {testing::kMiruBinary, "--rig-model", "2", "--rig-port", rigctld_.address(), "rig"},
        {"TERM=tmux-256color"}});
  }
  TmuxSession& tmux() { return *session_; }
  std::string Screen() {
    std::string text(1, '\n');  // not "\n" + ...: GCC 12 warns falsely (-Wrestrict) on it
    return text += tmux().Capture();
  }

  // Cells of a row once they read `text`.
  ::testing::AssertionResult Reads(int row, int from, const std::string& text) {
    const int to = from + static_cast<int>(text.size()) - 1;
    if (tmux().WaitUntil(
            [&](const Lines& l) { return TmuxSession::Cells(l, row, from, to) == text; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " is not '" << text << "'" << Screen();
  }

  // The prefix count, the help pages and the time check.
  ::testing::AssertionResult ReachTheLog() {
    if (tmux().PassStartUp()) return ::testing::AssertionFailure() << Screen();
    return Reads(kStatusRow, 63, "  7050.0 kHz USB");
  }

  // A contact on the entry line of a fresh contest (row 6 + number), finished when the next
  // line opens on `nextBand`.
  ::testing::AssertionResult LogContact(int number, const std::string& call,
                                        const std::string& exchange) {
    tmux().Type(call);
    tmux().SendKeys({"Enter", "Enter", "Enter"});
    tmux().Type(exchange);
    tmux().SendKeys({"Enter"});
    return Reads(7 + number, 5, std::string(3, ' ') + std::to_string(number + 1));
  }

  testing::Rigctld rigctld_;
  testing::TempDir dir_;
  std::optional<TmuxSession> session_;
};

TEST_F(RigInTmux, AContestWorkedOnThreeBandsByRetuningOnlyTheRadio) {
  ASSERT_TRUE(ReachTheLog());
  ASSERT_TRUE(Reads(7, 30, "40 "));
  ASSERT_TRUE(LogContact(1, "dl1aa", "1"));

  ASSERT_TRUE(rigctld_.Rigctl({"F", "14200000"})) << rigctld_.error();
  ASSERT_TRUE(Reads(8, 30, "20 "));
  ASSERT_TRUE(Reads(kStatusRow, 63, " 14200.0 kHz USB"));
  ASSERT_TRUE(LogContact(2, "ea1abc", "2"));

  ASSERT_TRUE(rigctld_.Rigctl({"F", "3650000"})) << rigctld_.error();
  ASSERT_TRUE(rigctld_.Rigctl({"M", "LSB", "2400"})) << rigctld_.error();
  ASSERT_TRUE(Reads(9, 30, "80 "));
  ASSERT_TRUE(Reads(kStatusRow, 63, "  3650.0 kHz LSB"));
  ASSERT_TRUE(LogContact(3, "ct1xyz", "lx"));

  // 30 m is no contest band, and CW no contest mode: shown, the band stays.
  ASSERT_TRUE(rigctld_.Rigctl({"F", "10120000"})) << rigctld_.error();
  ASSERT_TRUE(rigctld_.Rigctl({"M", "CW", "500"})) << rigctld_.error();
  ASSERT_TRUE(Reads(kStatusRow, 63, " 10120.0 kHz CW!"));
  EXPECT_TRUE(Reads(10, 30, "80 "));

  // A stopped radio, then a killed one: shown as silent, and typing goes on.
  rigctld_.Pause();
  ASSERT_TRUE(Reads(kStatusRow, 63, " 10120.0 kHz RIG ?"));
  ASSERT_TRUE(LogContact(4, "g4abc", "4"));
  rigctld_.Resume();
  ASSERT_TRUE(Reads(kStatusRow, 63, " 10120.0 kHz CW!"));
  rigctld_.Kill();
  ASSERT_TRUE(Reads(kStatusRow, 63, " 10120.0 kHz RIG ?"));
  ASSERT_TRUE(LogContact(5, "f5xx", "5"));

  tmux().SendKeys({"M-x"});
  ASSERT_TRUE(tmux().WaitForText("Are you sure ?  (Y/N)")) << Screen();
  tmux().SendKeys({"y"});
  ASSERT_EQ(tmux().WaitForExit(5s), 0) << tmux().PaneState();

  const std::string log = dir_.Read("RIG.LOG");
  ASSERT_EQ(log.size(), 5 * kQsoRecordSize);
  const char* const bands[] = {"40 ", "20 ", "80 ", "80 ", "80 "};
  const char* const calls[] = {"DL1AA", "EA1ABC", "CT1XYZ", "G4ABC", "F5XX"};
  for (std::size_t k = 0; k < 5; ++k) {
    const QsoRecord qso =
        DecodeQso(reinterpret_cast<const std::uint8_t*>(log.data()) + k * kQsoRecordSize);
    EXPECT_EQ(qso.band, bands[k]) << "record " << k + 1;
    EXPECT_EQ(qso.call, calls[k]) << "record " << k + 1;
  }
}

}  // namespace
}  // namespace miru
