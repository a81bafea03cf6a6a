// The notebook in the real binary on a terminal: opened with Alt-N, two entries typed and
// saved with Ctrl-N, one copied to the entry line and logged, and both back after a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notebook/note_fixture.h"
#include "support/miru_files.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::TmuxSession;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NotebookInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    // This test stands for the terminal path: without tmux it fails rather than skips.
    ASSERT_TRUE(testing::TmuxInstalled()) << "tmux is needed (scripts/deps installs it)";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
    dir_.Write("NB.PAR", "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n");
  }

  TmuxSession& tmux() { return *session_; }
  std::string Screen() {
    std::string screen = "\n";  // appended: GCC 12 warns falsely on a literal plus a string
    return screen += tmux().Capture();
  }

  ::testing::AssertionResult ShowsAt(int row, int from, std::string_view text) {
    const int to = from + static_cast<int>(testing::CellsOf(text, 0).size()) - 1;
    if (tmux().WaitUntil(
            [&](const Lines& l) { return TmuxSession::Cells(l, row, from, to) == text; })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "row " << row << " column " << from << " should show \"" << text << "\":" << Screen();
  }
  ::testing::AssertionResult Gone(std::string_view text) {
    if (tmux().WaitUntil([&](const Lines& l) {
          for (const std::string& line : l) {
            if (line.find(text) != std::string::npos) return false;
          }
          return true;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << text << "\" stays:" << Screen();
  }

  // From the start of the existing contest NB to its entry loop.
  ::testing::AssertionResult StartToEntryLoop() {
    session_.reset();
    session_.emplace(
        TmuxSession::Options{dir_.path(), {testing::kMiruBinary, "nb"}, {"TERM=tmux-256color"}});
    if (tmux().PassStartUp()) return ::testing::AssertionFailure() << Screen();
    return Gone(" GMT OK? ");
  }

  ::testing::AssertionResult OpenNotebook() {
    tmux().SendKeys({"M-n"});
    return ShowsAt(18, 54, " NOTEBOOK HELP ");
  }

  // Esc alone is a key once no byte follows for 40 ms: the next key waits for the popup to go.
  ::testing::AssertionResult CloseNotebook() {
    tmux().SendKeys({"Escape"});
    return Gone("NOTEBOOK HELP");
  }

  std::optional<int> Quit() {
    tmux().SendKeys({"M-x"});
    if (!tmux().WaitForText("Are you sure ?")) return std::nullopt;
    tmux().SendKeys({"y"});
    return tmux().WaitForExit(5s);
  }

  testing::TempDir dir_;
  std::optional<TmuxSession> session_;
};

TEST_F(NotebookInTmux, EntriesTypedSavedCopiedLoggedAndBackAfterARestart) {
  ASSERT_TRUE(StartToEntryLoop());
  ASSERT_TRUE(OpenNotebook());
  ASSERT_TRUE(ShowsAt(3, 41, "                     ")) << "one empty record on row 1";
  tmux().Type("ct1xyz");
  tmux().SendKeys({"Enter"});
  tmux().Type("sked 14.250");
  tmux().SendKeys({"Enter"});
  tmux().Type("ea1abc");
  tmux().SendKeys({"Tab"});
  tmux().Type("qrv 40m");
  tmux().SendKeys({"Enter"});
  ASSERT_TRUE(ShowsAt(4, 42, "EA1ABC         QRV 40M"));
  ASSERT_TRUE(CloseNotebook());

  tmux().SendKeys({"C-n"});
  ASSERT_TRUE(ShowsAt(19, 14, "  NOTE-BOOK SAVED -> NB.NOT  "));
  const std::string saved =
      testing::NoteBytesOf("CT1XYZ", "SKED 14.250") + testing::NoteBytesOf("EA1ABC", "QRV 40M");
  EXPECT_EQ(ReadBytes(dir_ / "NB.NOT"), saved);

  // Up from the open line to EA1ABC, Ctrl+Enter (Ctrl-J on a terminal) copies it.
  ASSERT_TRUE(OpenNotebook());
  tmux().SendKeys({"Up", "C-j"});
  ASSERT_TRUE(Gone("NOTEBOOK HELP"));
  ASSERT_TRUE(ShowsAt(7, 15, "EA1ABC "));
  tmux().SendKeys({"Enter", "Enter", "Enter"});
  tmux().Type("7");
  tmux().SendKeys({"Enter"});
  ASSERT_TRUE(ShowsAt(8, 5, "   2")) << "contact 1 finished, the entry line below it";
  ASSERT_EQ(Quit(), 0) << Screen();

  const std::string log = ReadBytes(dir_ / "NB.LOG");
  ASSERT_EQ(log.size(), 61u);
  EXPECT_EQ(log.substr(21, 7),
            "\x06"
            "EA1ABC")
      << "the call field of the LOG record";
  EXPECT_EQ(ReadBytes(dir_ / "NB.NOT"), saved) << "the quit does not touch the notebook";

  ASSERT_TRUE(StartToEntryLoop());
  ASSERT_TRUE(OpenNotebook());
  ASSERT_TRUE(ShowsAt(3, 42, "CT1XYZ         SKED 14.250"));
  ASSERT_TRUE(ShowsAt(4, 42, "EA1ABC         QRV 40M"));
  ASSERT_TRUE(CloseNotebook());
  ASSERT_EQ(Quit(), 0) << Screen();
}

}  // namespace
}  // namespace miru
