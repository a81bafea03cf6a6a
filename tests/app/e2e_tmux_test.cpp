// The real miru binary on a terminal: tmux runs it in a folder of its own, the test types as
// an operator types and reads back the screen, the exit status and the files left behind.

#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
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
using SteadyClock = std::chrono::steady_clock;
using testing::TmuxSession;

// Whether an SGR sequence of a captured line sets this background colour, in the 8-colour
// form (40 + colour) or the 256-colour one (48;5;colour). Colours are the terminal's
// numbers: the PC's blue (1) is the terminal's 4, green is 2 on both.
bool HasBackground(const std::string& line, int colour) {
  static const std::regex sgr("\x1b\\[([0-9;:]*)m");
  for (auto it = std::sregex_iterator(line.begin(), line.end(), sgr); it != std::sregex_iterator();
       ++it) {
    std::vector<int> params;
    std::istringstream in((*it)[1].str());
    for (std::string p; std::getline(in, p, ';');) {
      // 48:5:2 is the colon form of the same thing.
      for (char& c : p) c = c == ':' ? ' ' : c;
      std::istringstream words(p);
      for (int v; words >> v;) params.push_back(v);
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i] == 40 + colour) return true;
      if (params[i] == 48 && i + 2 < params.size() && params[i + 1] == 5 &&
          params[i + 2] == colour) {
        return true;
      }
      if (params[i] == 38 || params[i] == 48) i += 2;  // skip the colour's own numbers
    }
  }
  return false;
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A length-prefixed text field of a LOG record.
std::string FieldText(const std::string& log, std::size_t offset) {
  if (offset >= log.size()) return "<beyond the file>";
  const auto length = static_cast<unsigned char>(log[offset]);
  return log.substr(offset + 1, length);
}

std::vector<std::string> ParLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  if (start != bytes.size()) lines.push_back("<unterminated>" + bytes.substr(start));
  return lines;
}

// The text with every '=' drawn as the double horizontal line.
std::string DoubleLines(std::string_view text) {
  std::string out;
  for (char c : text) out += c == '=' ? std::string("\u2550") : std::string(1, c);
  return out;
}

bool IsClockText(const std::string& text) {
  static const std::regex clock("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  return std::regex_match(text, clock);
}

struct Contact {
  const char* call;    // as typed
  const char* typed;   // the exchange as typed
  const char* stored;  // the exchange as the LOG file keeps it
  int points;          // -1: decided by the country file, not checked
};

class MiruInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(std::filesystem::exists(testing::kMiruBinary)) << "build the miru target first";
    std::filesystem::copy_file(testing::kShippedCountryFile, dir_ / "CTCTY.DAT");
  }

  void Start(const std::string& name) {
    session_.reset();
    session_.emplace(
        TmuxSession::Options{dir_.path(), {testing::kMiruBinary, name}, {"TERM=tmux-256color"}});
  }
  TmuxSession& tmux() { return *session_; }
  std::string Screen() { return "\n" + tmux().Capture(); }
  std::string Cells(int row, int from, int to) { return tmux().Cells(row, from, to); }

  ::testing::AssertionResult Shows(std::string_view text, std::chrono::milliseconds limit = 5s) {
    if (tmux().WaitForText(text, limit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" never shown:" << Screen();
  }
  ::testing::AssertionResult ShowsAt(int row, int from, std::string_view text,
                                     std::chrono::milliseconds limit = 5s) {
    const int to = from + static_cast<int>(testing::CellsOf(text, 0).size()) - 1;
    if (tmux().WaitUntil(
            [&](const Lines& l) { return TmuxSession::Cells(l, row, from, to) == text; }, limit)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "row " << row << " column " << from << " should show \"" << text << "\":" << Screen();
  }

  // The prefix count waits for a key.
  ::testing::AssertionResult PassCountLine() {
    if (auto r = Shows("...any key..."); !r) return r;
    tmux().SendKeys({"Space"});
    return ::testing::AssertionSuccess();
  }

  // The station form flushes the keyboard when it starts, so typing waits until it is there.
  ::testing::AssertionResult FillStationForm() {
    if (auto r = Shows("C  A  L  L      :"); !r) return r;
    tmux().Type("ct1abc");
    if (auto r = ShowsAt(5, 26, "CT1ABC"); !r) return r;
    tmux().SendKeys({"Enter"});
    tmux().Type("joao silva");
    tmux().SendKeys({"Enter"});
    tmux().Type("rua a 1");
    tmux().SendKeys({"Enter", "Enter"});
    tmux().Type("lx");
    tmux().SendKeys({"Enter"});
    if (auto r = Shows("Ctrl/Enter to accept above..."); !r) return r;
    tmux().SendKeys({"C-j"});  // Ctrl+Enter arrives as a line feed
    return ::testing::AssertionSuccess();
  }

  // Esc for the help pages the start-up shows, then Esc in the time check; the popup going
  // away shows that it was read as Esc alone, not as the start of an Alt key.
  ::testing::AssertionResult CloseTimeCheck() {
    if (auto r = Shows(" H E L P "); !r) return r;
    tmux().SendKeys({"Escape"});
    if (auto r = Shows(" GMT OK? "); !r) return r;
    escapeSent_ = SteadyClock::now();
    tmux().SendKeys({"Escape"});
    if (tmux().WaitUntil([](const Lines& l) {
          for (const std::string& line : l) {
            if (line.find(" GMT OK? ") != std::string::npos) return false;
          }
          return true;
        })) {
      timeCheckClosed_ = SteadyClock::now();
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the time check stays open:" << Screen();
  }

  // Call, Enter, the two reports with Enter, the exchange, Enter; done when the contact has
  // its time and the next entry line stands below it. The log window's row n is screen row
  // 6 + n, its column c screen column c + 1.
  ::testing::AssertionResult LogContact(int number, const Contact& c) {
    tmux().Type(c.call);
    tmux().SendKeys({"Enter", "Enter", "Enter"});
    tmux().Type(c.typed);
    tmux().SendKeys({"Enter"});
    const int row = 6 + number;
    if (tmux().WaitUntil([&](const Lines& l) {
          return TmuxSession::Cells(l, row + 1, 5, 8) == ContactNumberText(number + 1).str() &&
                 std::regex_match(TmuxSession::Cells(l, row, 10, 13), std::regex("[0-9]{4}"));
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "contact " << number << " " << c.call << " not finished:" << Screen();
  }

  // Alt-X and Y; the exit status of the program.
  std::optional<int> Quit() {
    quitStarted_ = SteadyClock::now();
    tmux().SendKeys({"M-x"});
    EXPECT_TRUE(Shows("Are you sure ?  (Y/N)"));
    tmux().SendKeys({"y"});
    const std::optional<int> status = tmux().WaitForExit(5s);
    ended_ = SteadyClock::now();
    if (!status) ADD_FAILURE() << "the program has not ended: " << tmux().PaneState();
    return status;
  }

  long WorkedTicks() {
    const std::vector<std::string> lines = ParLines(ReadBytes(dir_ / par_));
    if (lines.size() != 6 || !std::regex_match(lines[5], std::regex("0|[1-9][0-9]*"))) return -1;
    return std::stol(lines[5]);
  }

  // The worked time of the last run, added to `before`: about 18.2 ticks a second. Counting
  // starts after the time check and ends with the quit, so at least the time from the
  // closed time check to Alt-X, at most that from Esc to the program's end.
  void ExpectWorkedTimeOfLastRun(long ticks, long before) {
    const auto seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    EXPECT_GE(ticks - before,
              static_cast<long>(18.0 * seconds(quitStarted_ - timeCheckClosed_)) - 2);
    EXPECT_LE(ticks - before, static_cast<long>(18.5 * seconds(ended_ - escapeSent_)) + 2);
  }

  testing::TempDir dir_;
  std::optional<TmuxSession> session_;
  std::string par_ = "TEST1.PAR";
  SteadyClock::time_point escapeSent_, timeCheckClosed_, quitStarted_, ended_;
};

TEST_F(MiruInTmux, ANewContestGoesThroughTheFormToARunningMainScreenAndQuits) {
  Start("test1");
  ASSERT_TRUE(PassCountLine());
  ASSERT_TRUE(FillStationForm());
  ASSERT_TRUE(CloseTimeCheck());
  ASSERT_TRUE(ShowsAt(7, 5, "   1")) << "the entry line of contact 1";

  const Lines screen = tmux().Lines();
  const auto at = [&](int row, int from, int to) {
    return TmuxSession::Cells(screen, row, from, to);
  };
  EXPECT_EQ(at(2, 9, 51), "PORTUGAL DAY DX CONTEST (CT USERS) ver 1.0\u00DF");
  EXPECT_EQ(at(4, 6, 25), "F I L E   :   TEST1 ");
  EXPECT_EQ(at(5, 6, 26), "C A L L   :   CT1ABC ");
  EXPECT_EQ(at(5, 31, 58), "DISTRICT  : LX  \u250C\u2500\u2500\u2500MULT\u2500\u2500\u2500\u2510");
  EXPECT_EQ(at(1, 62, 68), " TIME -");
  EXPECT_EQ(at(6, 1, 61),
            "\u2554" + DoubleLines("====NR==UTC====CALL========BAN=RS==RR=NRR==P=DXCC===DISTR==") +
                "\u2557");
  EXPECT_EQ(at(6, 63, 79), "BAN QSO MULT  POI");
  EXPECT_EQ(at(10, 63, 79), "20    0   0     0");
  EXPECT_EQ(at(14, 63, 79), "TOTAL     0     0");
  EXPECT_EQ(at(24, 62, 80), "    Alt-H   HELP   ");
  EXPECT_EQ(at(7, 30, 39), "20 59  59 ") << "band and reports of the entry line";
  EXPECT_EQ(at(20, 2, 3), "80") << "the duplicate check window's band labels";

  // The clock runs on its own while the program waits for a key.
  std::string first;
  ASSERT_TRUE(tmux().WaitUntil(
      [&](const Lines& l) {
        first = TmuxSession::Cells(l, 1, 71, 78);
        return IsClockText(first);
      },
      2s))
      << "no clock in row 1, columns 71-78:" << Screen();
  std::string later;
  EXPECT_TRUE(tmux().WaitUntil(
      [&](const Lines& l) {
        later = TmuxSession::Cells(l, 1, 71, 78);
        return IsClockText(later) && later != first;
      },
      2500ms))
      << "the clock stays at " << first << Screen();

  EXPECT_EQ(Quit(), 0) << Screen();

  const std::vector<std::string> par = ParLines(ReadBytes(dir_ / "TEST1.PAR"));
  ASSERT_EQ(par.size(), 6u) << ReadBytes(dir_ / "TEST1.PAR");
  EXPECT_EQ(par[0], "CT1ABC");
  EXPECT_EQ(par[1], "JOAO SILVA");
  EXPECT_EQ(par[2], "RUA A 1");
  EXPECT_EQ(par[3], "");
  EXPECT_EQ(par[4], "LX");
  const long ticks = WorkedTicks();
  ASSERT_GE(ticks, 0) << "the sixth line is no number: " << par[5];
  ExpectWorkedTimeOfLastRun(ticks, 0);

  // No contact was made: the LOG file, if the quit wrote one, holds no record.
  if (std::filesystem::exists(dir_ / "TEST1.LOG")) {
    EXPECT_EQ(std::filesystem::file_size(dir_ / "TEST1.LOG"), 0u);
  }
}

TEST_F(MiruInTmux, AContestTypedLoggedAndContinuedAfterARestartKeepsEveryContact) {
  const Contact contacts[] = {
      {"ea1abc", "5", "005", 1},    // a serial, zero-padded
      {"ct1xyz", "lx", "LX", 1},    // a district on 20 m
      {"ea1abc", "7", "007", 0},    // the same call on the same band: a dupe
      {"ea5xx/p", "12", "012", 1},  // a portable call
      {"dl1aa", "123", "123", -1}, {"f5abc", "1", "001", -1},  // after the restart
  };
  const auto expectedCall = [](const Contact& c) {
    std::string call = c.call;
    for (char& ch : call) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return call;
  };
  par_ = "CQ.PAR";

  Start("cq");
  ASSERT_TRUE(PassCountLine());
  ASSERT_TRUE(FillStationForm());
  ASSERT_TRUE(CloseTimeCheck());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(LogContact(i + 1, contacts[i]));
  EXPECT_EQ(Cells(9, 45, 45), "0") << "the dupe's points";
  EXPECT_EQ(Cells(10, 63, 73), "20    5   3") << "contacts and countries on 20 m" << Screen();
  // Each contact went to disk as it was finished, before any quit.
  EXPECT_EQ(ReadBytes(dir_ / "CQ.LOG").size(), 5u * kQsoRecordSize);
  ASSERT_EQ(Quit(), 0) << Screen();
  const long firstRunTicks = WorkedTicks();

  // Started again: no form, the log shown with the entry line below its last contact.
  Start("cq");
  ASSERT_TRUE(PassCountLine());
  ASSERT_TRUE(CloseTimeCheck());
  ASSERT_TRUE(ShowsAt(12, 5, ContactNumberText(6).str())) << "the entry line below contact 5";
  for (int i = 0; i < 5; ++i) {
    const std::string call = expectedCall(contacts[i]);
    EXPECT_EQ(Cells(7 + i, 5, 8), ContactNumberText(i + 1).str());
    EXPECT_EQ(Cells(7 + i, 15, 15 + static_cast<int>(call.size())), call + " ") << "row " << 7 + i;
  }
  EXPECT_EQ(Cells(8, 40, 42), "LX ");
  EXPECT_EQ(Cells(10, 63, 73), "20    5   3") << "the panel counts the loaded log";

  // The colours arrive: the log window on green, the information window on blue.
  const Lines coloured = tmux().Lines(true);
  for (int row = 7; row <= 12; ++row) {
    EXPECT_TRUE(HasBackground(coloured[row - 1], 2)) << "row " << row << ": " << coloured[row - 1];
  }
  EXPECT_TRUE(HasBackground(coloured[19], 4)) << coloured[19];

  ASSERT_TRUE(LogContact(6, contacts[5]));
  // A second on the main screen, so that the worked time of this run shows in the PAR file.
  std::this_thread::sleep_for(1s);
  ASSERT_EQ(Quit(), 0) << Screen();

  const std::string log = ReadBytes(dir_ / "CQ.LOG");
  ASSERT_EQ(log.size(), 6u * kQsoRecordSize);
  for (std::size_t k = 0; k < 6; ++k) {
    const Contact& c = contacts[k];
    const std::size_t at = k * kQsoRecordSize;
    SCOPED_TRACE("record " + std::to_string(k));
    EXPECT_EQ(FieldText(log, at + 0), ContactNumberText(static_cast<int>(k) + 1).str());
    EXPECT_EQ(FieldText(log, at + 17), "20 ");
    EXPECT_EQ(FieldText(log, at + 21), expectedCall(c));
    EXPECT_EQ(FieldText(log, at + 36), "59");
    EXPECT_EQ(FieldText(log, at + 40), "59");
    EXPECT_EQ(FieldText(log, at + 44), c.stored);
    EXPECT_TRUE(std::regex_match(FieldText(log, at + 12), std::regex("[0-9]{4}")));
    if (c.points >= 0) {
      EXPECT_EQ(static_cast<unsigned char>(log[at + 60]), c.points);
    }
  }
  EXPECT_EQ(ParLines(ReadBytes(dir_ / "CQ.PAR")).at(0), "CT1ABC");
  ASSERT_GE(firstRunTicks, 0);
  SCOPED_TRACE("the worked time goes on from the first run's " + std::to_string(firstRunTicks));
  ExpectWorkedTimeOfLastRun(WorkedTicks(), firstRunTicks);
}

}  // namespace
}  // namespace miru

namespace miru {
namespace {

class MiruInTmuxSignal : public MiruInTmux, public ::testing::WithParamInterface<int> {};

// Every signal from outside that would end the program (a kill, a timer, a closed pipe): the
// worked time so far reaches the PAR file, the line being typed is not logged, the lock file
// goes, the terminal is given back, and the status is the signal's.
TEST_P(MiruInTmuxSignal, AnEndingSignalSavesTheWorkedTimeAndEndsByTheSignal) {
  const int sig = GetParam();
  std::ofstream(dir_ / par_, std::ios::binary | std::ios::trunc)
      << "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1000\r\n";
  Start("TEST1");
  ASSERT_TRUE(PassCountLine());
  ASSERT_TRUE(CloseTimeCheck());
  ASSERT_TRUE(LogContact(1, {"DL1AA", "1", "001", 3}));
  std::this_thread::sleep_for(1500ms);
  tmux().Type("EA1");

  const int pid = tmux().CommandPid();
  ASSERT_GT(pid, 0) << tmux().PaneState();
  ASSERT_EQ(::kill(pid, sig), 0);
  EXPECT_EQ(tmux().WaitForExit(5s), 128 + sig) << Screen();
  EXPECT_GT(WorkedTicks(), 1000 + 18);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "TEST1.LOG"), 61u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "TEST1.LCK"));
  EXPECT_EQ(Screen().find("PORTUGAL DAY"), std::string::npos) << Screen();
}

INSTANTIATE_TEST_SUITE_P(Signals, MiruInTmuxSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,
                                           SIGPIPE, SIGALRM, SIGRTMIN + 2),
                         [](const auto& info) {
                           const int sig = info.param;
                           if (sig >= SIGRTMIN) return "RTMIN" + std::to_string(sig - SIGRTMIN);
                           return std::string(sigabbrev_np(sig));
                         });

}  // namespace
}  // namespace miru
