// The real miru binary in tmux with a MASTER.SCP in the contest's folder: a call typed shows the
// log's calls and then the database's in yellow, with their count, and Alt-C turns the page;
// with --no-scp the same keys show the log's calls alone.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "contestlog/log_fixture.h"
#include "contestlog/qso_record.h"
#include "support/miru_files.h"
#include "support/scp_fixture.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::TmuxSession;

class ScpInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::TmuxInstalled()) << "tmux is missing: scripts/deps installs it";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    dir_.Write("SCP.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
    std::string log;
    int number = 0;
    for (const char* call : {"EA8AB", "DL1ABC", "CT1XYZ", "ZZ1ABQ"}) {
      const QsoBytes b = EncodeQso(testing::MakeQso(++number, testing::Contact{call}));
      log.append(b.begin(), b.end());
    }
    dir_.Write("SCP.LOG", log);
    // And a page and a bit of calls that only "1QQ" finds, for Alt-C to turn to.
    std::string scp(testing::kSmallScp);
    for (char c = 'A'; c <= 'Z'; ++c) scp += std::string("9Y1QQ") + c + "\r\n";
    dir_.Write("MASTER.SCP", scp);
  }
  void Start(std::vector<std::string> args) {
    std::vector<std::string> command{testing::kMiruBinary};
    command.insert(command.end(), args.begin(), args.end());
    session_.emplace(TmuxSession::Options{dir_.path(), command, {"TERM=tmux-256color"}});
  }
  TmuxSession& tmux() { return *session_; }
  // Up to the entry line; the time check's Esc must be read alone before a key follows it.
  ::testing::AssertionResult ReachTheLog() {
    if (auto missing = tmux().PassStartUp()) {
      return ::testing::AssertionFailure() << "no " << *missing << Screen();
    }
    if (!tmux().WaitUntil([](const Lines& l) {
          for (const std::string& line : l) {
            if (line.find(" GMT OK? ") != std::string::npos) return false;
          }
          return true;
        })) {
      return ::testing::AssertionFailure() << "the time check stays" << Screen();
    }
    return ::testing::AssertionSuccess();
  }
  std::string Screen() { return "\n" + tmux().Capture(); }
  // Rows 19 to 25, columns 1 to 61, once row 25 is `last`.
  std::optional<Lines> InfoWindowOnceLastRowIs(const std::string& last) {
    Lines window;
    const bool shown = tmux().WaitUntil([&](const Lines& l) {
      window.clear();
      for (int row = 19; row <= 25; ++row) window.push_back(TmuxSession::Cells(l, row, 1, 61));
      return window.back() == last;
    });
    if (!shown) return std::nullopt;
    return window;
  }
  static std::string Row(const std::vector<std::string>& calls) {
    std::string row(61, ' ');
    for (std::size_t k = 0; k < calls.size(); ++k)
      row.replace(2 + 14 * k, calls[k].size(), calls[k]);
    return row;
  }
  static std::string Padded(const std::string& text) {
    std::string row(61, ' ');
    return row.replace(2, text.size(), text);
  }
  void Quit() {
    tmux().SendKeys({"M-w", "M-x"});
    ASSERT_TRUE(tmux().WaitForText("Are you sure ?  (Y/N)")) << Screen();
    tmux().SendKeys({"y"});
    ASSERT_EQ(tmux().WaitForExit(5s), 0) << tmux().PaneState();
  }

  testing::TempDir dir_;
  std::optional<TmuxSession> session_;
};

TEST_F(ScpInTmux, TheLogsCallsThenTheDatabasesAndAltCTurnsThePage) {
  Start({"scp"});
  ASSERT_TRUE(ReachTheLog());
  tmux().Type("1ab");
  const auto first = InfoWindowOnceLastRowIs(Padded("MASTER.SCP 1-6 of 6"));
  ASSERT_TRUE(first) << Screen();
  EXPECT_EQ(*first, (Lines{Row({"DL1ABC", "OK1AB"}), Row({"ZZ1ABQ", "W1AB/P"}), Row({"DL1ABO"}),
                           Row({"DL1ABX"}), Row({"EA1ABC"}), Row({"K1ABC"}),
                           Padded("MASTER.SCP 1-6 of 6")}))
      << Screen();
  // The database's calls in yellow on blue, the log's in white.
  const std::string colours = tmux().Capture(true);
  EXPECT_NE(colours.find("\x1b[44m  ZZ1ABQ        \x1b[93mW1AB/P\x1b[97m"), std::string::npos)
      << colours;
  EXPECT_NE(colours.find("\x1b[93mMASTER.SCP 1-6 of 6\x1b[97m"), std::string::npos) << colours;

  tmux().SendKeys({"M-w"});
  tmux().Type("1qq");
  ASSERT_TRUE(InfoWindowOnceLastRowIs(Padded("MASTER.SCP 1-24 of 26   Alt-C: more"))) << Screen();
  tmux().SendKeys({"M-c"});
  const auto second = InfoWindowOnceLastRowIs(Padded("MASTER.SCP 25-26 of 26   Alt-C: back"));
  ASSERT_TRUE(second) << Screen();
  EXPECT_EQ((*second)[0], Row({"9Y1QQY"})) << Screen();
  EXPECT_EQ((*second)[1], Row({"9Y1QQZ"})) << Screen();
  tmux().SendKeys({"M-c"});
  ASSERT_TRUE(InfoWindowOnceLastRowIs(Padded("MASTER.SCP 1-24 of 26   Alt-C: more"))) << Screen();
  Quit();
}

TEST_F(ScpInTmux, WithoutTheDatabaseTheListIsTheLogsAlone) {
  Start({"--no-scp", "scp"});
  ASSERT_TRUE(ReachTheLog());
  tmux().Type("1ab");
  ASSERT_TRUE(tmux().WaitUntil([](const Lines& l) {
    return TmuxSession::Cells(l, 20, 3, 8) == "ZZ1ABQ";
  })) << Screen();
  const std::string screen = tmux().Capture();
  EXPECT_EQ(screen.find("MASTER.SCP"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("DL1ABO"), std::string::npos) << screen;
  EXPECT_EQ(TmuxSession::Cells(tmux().Lines(), 19, 3, 8), "DL1ABC");
  Quit();
}

}  // namespace
}  // namespace miru
