// The real miru binary in tmux, worked on four bands with Alt-F1 and Alt-F2: the LOG file holds
// each contact on its band and the statistics panel shows each band's figures.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "support/miru_files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::TmuxSession;

// Plays a four-band contest in the real program inside tmux and checks it twice: on the statistics
// panel while it runs, then in the bytes of BANDS.LOG after it has ended. ReachTheLog has to
// succeed before LogContact is used, and contacts go in with rising numbers because the number
// gives the screen row. The helpers poll the screen until a result appears. The two offsets point
// at the length bytes of the band and the call inside a record: a length byte at 17 and three
// characters of band end at 20, so the call begins at 21.
constexpr std::size_t kBandOffset = 17, kCallOffset = 21;

// An empty string has no character outside the digits either, so without the first test it would
// pass.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

class BandsInTmux : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so tmux() is not called on an empty
  // session_.
  void SetUp() override {
    ASSERT_TRUE(testing::TmuxInstalled()) << "tmux is missing: scripts/deps installs it";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    // No BANDS.LOG is written, so numbering starts at 1 and the final file holds just this test's
    // contacts.
    dir_.Write("BANDS.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
    session_.emplace(
        TmuxSession::Options{dir_.path(), {testing::kMiruBinary, "bands"}, {"TERM=tmux-256color"}});
  }
  TmuxSession& tmux() { return *session_; }
  std::string Screen() {
    std::string text(1, '\n');
    return text += tmux().Capture();
  }

  bool Shows(const std::string& text) { return tmux().WaitForText(text); }
  // True once no screen line holds the text; a text broken over two lines would not be found and
  // would count as gone.
  bool Gone(const std::string& text) {
    return tmux().WaitUntil([&](const Lines& lines) {
      for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) return false;
      }
      return true;
    });
  }

  // The prefix count, the help (when the start-up shows it) and the time check.
  ::testing::AssertionResult ReachTheLog() {
    if (!Shows("...any key...")) return ::testing::AssertionFailure() << "no count" << Screen();
    tmux().SendKeys({"Space"});
    // The help may or may not come first, so either title ends the wait, and a fresh capture then
    // tells which one it was.
    const bool up = tmux().WaitUntil([](const Lines& lines) {
      for (const std::string& line : lines) {
        if (line.find(" GMT OK? ") != std::string::npos) return true;
        if (line.find(" H E L P ") != std::string::npos) return true;
      }
      return false;
    });
    if (!up) return ::testing::AssertionFailure() << "no time check" << Screen();
    if (tmux().Capture().find(" H E L P ") != std::string::npos) {
      tmux().SendKeys({"Escape"});
      if (!Shows(" GMT OK? ")) return ::testing::AssertionFailure() << "help stays" << Screen();
    }
    tmux().SendKeys({"Escape"});
    // Keys sent right behind Esc could be read as one escape sequence, so the box has to be gone
    // before the test types on.
    if (!Gone(" GMT OK? ")) return ::testing::AssertionFailure() << "time check" << Screen();
    return ::testing::AssertionSuccess();
  }

  // The band's row of the statistics panel once it shows `figures`.
  ::testing::AssertionResult PanelShows(int band, const std::string& figures) {
    // Band 2 (80 m) stands on row 8 and band 6 (10 m) on row 12.
    const int row = band + 6;
    if (tmux().WaitUntil(
            [&](const Lines& l) { return TmuxSession::Cells(l, row, 63, 79) == figures; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "panel row " << row << " is not " << figures << Screen();
  }

  // A contact typed with Enter through the reports; done when it has its time and the next
  // entry line stands below it.
  ::testing::AssertionResult LogContact(int number, const std::string& call,
                                        const std::string& exchange) {
    tmux().Type(call);
    // The first Enter leaves the call; the other two pass the reports without changing them.
    tmux().SendKeys({"Enter", "Enter", "Enter"});
    tmux().Type(exchange);
    tmux().SendKeys({"Enter"});
    // Contact 1 stands on row 7 and contact 4 on row 10, which holds for a log that began empty.
    const int row = 6 + number;
    if (tmux().WaitUntil([&](const Lines& l) {
          // After contact 1, row 8 must show number 2 and row 7 a time in digits, both in the same
          // capture.
          return TmuxSession::Cells(l, row + 1, 5, 8) == ContactNumberText(number + 1).str() &&
                 AllDigits(TmuxSession::Cells(l, row, 10, 13));
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << call << " not finished:" << Screen();
  }

  // Declared before session_, so the session is destroyed first and its folder after it.
  testing::TempDir dir_;
  std::optional<TmuxSession> session_;
};

TEST_F(BandsInTmux, AContestWorkedOnFourBandsKeepsEachContactOnItsBand) {
  ASSERT_TRUE(ReachTheLog());
  ASSERT_TRUE(LogContact(1, "ea1abc", "5"));  // 20 m, where a new contest starts
  // Alt-F2 steps from 20 m to 40 m. The panel and the entry line are both awaited, so the next
  // call is typed on the new band.
  tmux().SendKeys({"M-F2"});
  ASSERT_TRUE(PanelShows(3, "40    0   0     0")) << "40 m not highlighted yet";
  ASSERT_TRUE(tmux().WaitUntil([](const Lines& l) {
    return TmuxSession::Cells(l, 8, 30, 32) == "40 ";
  })) << "the entry line on 40 m"
      << Screen();
  ASSERT_TRUE(LogContact(2, "dl1aa", "7"));
  tmux().SendKeys({"M-F2"});
  ASSERT_TRUE(LogContact(3, "ct1xyz", "lx"));  // 80 m: a country and a district
  // Alt-F1 steps the other way: 80 to 40, 20 and then 15 m.
  tmux().SendKeys({"M-F1", "M-F1", "M-F1"});
  ASSERT_TRUE(LogContact(4, "g4abc", "3"));  // 15 m

  // Spain scores 1 off 80 and 40 m; the shipped country file gives the others 3.
  EXPECT_TRUE(PanelShows(2, "80    1   2     3"));
  EXPECT_TRUE(PanelShows(3, "40    1   1     3"));
  EXPECT_TRUE(PanelShows(4, "20    1   1     1"));
  EXPECT_TRUE(PanelShows(5, "15    1   1     3"));
  EXPECT_TRUE(PanelShows(6, "10    0   0     0"));
  // Multipliers 2+1+1+1 make 5 and points 3+3+1+3 make 10. A single look is enough, as the band
  // rows above have been waited for.
  EXPECT_EQ(tmux().Cells(14, 63, 79), "TOTAL     5    10") << Screen();

  tmux().SendKeys({"M-x"});
  ASSERT_TRUE(Shows("Are you sure ?  (Y/N)")) << Screen();
  tmux().SendKeys({"y"});
  ASSERT_EQ(tmux().WaitForExit(5s), 0) << tmux().PaneState();

  const std::string log = dir_.Read("BANDS.LOG");
  // The file is records and nothing else, so record k starts at k times the record size.
  ASSERT_EQ(log.size(), 4 * kQsoRecordSize);
  const char* const bands[] = {"20 ", "40 ", "80 ", "15 "};
  const char* const calls[] = {"EA1ABC", "DL1AA", "CT1XYZ", "G4ABC"};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::size_t at = k * kQsoRecordSize;
    // The length byte is read as unsigned, since a negative char would turn into a huge count. The
    // band's length is 3 because its trailing blank is stored too.
    EXPECT_EQ(log.substr(at + kBandOffset + 1, static_cast<unsigned char>(log[at + kBandOffset])),
              bands[k])
        << "record " << k + 1;
    EXPECT_EQ(log.substr(at + kCallOffset + 1, static_cast<unsigned char>(log[at + kCallOffset])),
              calls[k])
        << "record " << k + 1;
  }
}

}  // namespace
}  // namespace miru
