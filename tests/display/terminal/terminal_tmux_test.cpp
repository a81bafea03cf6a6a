// The terminal front end on real terminals. A pseudo-terminal shows the exact bytes it sends
// and how it reads keys; tmux runs the probe program for the whole path: frames, colours and
// keys as a terminal emulator delivers them, and the terminal put back on every way out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "display/machine/runtime_error.h"
#include "display/terminal/cp437.h"
#include "display/terminal/terminal_front_end.h"
#include "support/temp_dir.h"

namespace miru {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// A pseudo-terminal whose far end the test holds: what the front end writes is collected by a
// reader thread (so that a full screen never blocks on a full buffer), and typed bytes go in.

class Pty {
 public:
  explicit Pty(int columns = 80, int rows = 25) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
    Resize(columns, rows);
    reader_ = std::thread([this] { ReadLoop(); });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    if (master_ >= 0) ::close(master_);
    ::close(slave_);
  }

  int slave() const { return slave_; }
  void Resize(int columns, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }
  void Type(std::string_view bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything written since the last call, once at least `bytes` have come.
  std::string Take(std::uint64_t bytes) {
    const auto deadline = Clock::now() + 3s;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (received_.size() >= bytes || Clock::now() > deadline) {
          std::string out;
          out.swap(received_);
          return out;
        }
      }
      std::this_thread::sleep_for(2ms);
    }
  }
  void HangUp() {
    stop_ = true;
    reader_.join();
    ::close(master_);
    master_ = -1;
    reader_ = std::thread([] {});
  }

 private:
  void ReadLoop() {
    while (!stop_) {
      pollfd pfd{master_, POLLIN, 0};
      if (::poll(&pfd, 1, 10) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      received_.append(buf, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string received_;
};

TerminalOptions OnPty(const Pty& pty, std::string term = "xterm-256color") {
  TerminalOptions o;
  o.inputFd = o.outputFd = pty.slave();
  o.term = std::move(term);
  o.signals = SignalHandling::Leave;
  return o;
}

Screen Blank() { return Screen{}; }

// A terminal front end on the pseudo-terminal, its start-up bytes already taken.
struct PtyTerminal {
  explicit PtyTerminal(std::string term = "xterm-256color", int columns = 80, int rows = 25)
      : pty(columns, rows), t(OnPty(pty, std::move(term))) {
    pty.Take(t.bytesWritten());
  }
  Pty pty;
  TerminalFrontEnd t;
};

// Presents and returns exactly the bytes that Present wrote.
std::string PresentAndTake(TerminalFrontEnd& t, Pty& pty, const Screen& s, const CursorView& c) {
  const auto before = t.bytesWritten();
  t.Present(s, c);
  const std::string out = pty.Take(t.bytesWritten() - before);
  EXPECT_EQ(out.size(), t.bytesWritten() - before) << "the byte counter is off";
  return out;
}

bool Contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

std::string Visible(const std::string& bytes) {
  std::string s;
  for (char c : bytes) s += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return s;
}

TEST(TerminalOnPty, FirstPresentPaintsEverythingAndTheCounterSeesEveryByte) {
  Pty pty;
  const auto before = [&] {
    termios t{};
    ::tcgetattr(pty.slave(), &t);
    return t;
  }();
  TerminalFrontEnd t(OnPty(pty));
  pty.Take(t.bytesWritten());  // the start-up sequences

  Screen s = Blank();
  s.at(1, 1) = {0xC9, 0x1E};
  s.at(2, 1) = {0xCD, 0x1E};
  s.at(80, 25) = {0xBC, 0x1E};
  const std::string out = PresentAndTake(t, pty, s, CursorView{5, 5, 30, 31});
  EXPECT_TRUE(Contains(out, "\x1b[H\x1b[2J")) << Visible(out);
  EXPECT_TRUE(Contains(out, "\x1b[93m\x1b[44m\u2554\u2550")) << Visible(out);
  EXPECT_TRUE(Contains(out, "\u255D")) << "the last cell is drawn too";

  termios raw{};
  ::tcgetattr(pty.slave(), &raw);
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);

  t.Close();
  const std::string leave = pty.Take(1);
  EXPECT_TRUE(Contains(leave, "\x1b[?1049l")) << Visible(leave);
  EXPECT_TRUE(Contains(leave, "\x1b[?25h")) << Visible(leave);
  termios after{};
  ::tcgetattr(pty.slave(), &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);

  const auto closedAt = t.bytesWritten();
  t.Present(s, CursorView{});
  EXPECT_EQ(t.bytesWritten(), closedAt) << "a closed terminal shows nothing";
}

TEST(TerminalOnPty, OnlyChangedCellsAreSent) {
  PtyTerminal p;
  auto& [pty, t] = p;
  Screen s = Blank();
  PresentAndTake(t, pty, s, CursorView{10, 5, 30, 31});

  EXPECT_EQ(PresentAndTake(t, pty, s, CursorView{10, 5, 30, 31}), "") << "nothing changed";

  // A character typed at the cursor, the cursor moving on: the character is all it takes.
  s.at(10, 5).ch = 'x';
  EXPECT_EQ(PresentAndTake(t, pty, s, CursorView{11, 5, 30, 31}), "x");
  s.at(11, 5).ch = 0xCD;
  EXPECT_EQ(PresentAndTake(t, pty, s, CursorView{12, 5, 30, 31}), "\u2550");

  // A change elsewhere: there and back again.
  s.at(40, 20).ch = 'y';
  EXPECT_EQ(Visible(PresentAndTake(t, pty, s, CursorView{12, 5, 30, 31})),
            Visible("\x1b[20;40Hy\x1b[5;12H"));

  // Two changes close together on one row are joined by rewriting the cells between.
  s.at(20, 7).ch = 'a';
  s.at(23, 7).ch = 'b';
  EXPECT_EQ(Visible(PresentAndTake(t, pty, s, CursorView{12, 5, 30, 31})),
            Visible("\x1b[7;20Ha  b\x1b[5;12H"));
}

// The editing keys of a field move the cursor a few cells along its row: relative moves, or
// the cells rewritten, cost a byte or a few where an absolute move costs eight.
TEST(TerminalOnPty, EditingKeysSendTheFewestBytes) {
  PtyTerminal p;
  auto& [pty, t] = p;
  Screen s = Blank();
  auto put = [&](int column, std::string_view text) {
    for (char c : text) s.at(column++, 12).ch = static_cast<std::uint8_t>(c);
  };
  put(14, "CT1ABC");
  PresentAndTake(t, pty, s, CursorView{20, 12, 30, 31});
  const struct {
    const char* key;
    int column;            // the cursor afterwards
    const char* text;      // written at column 14 before, when not null
    const char* expected;  // the bytes sent
  } steps[] = {
      {"Backspace", 19, "CT1AB ", "\b \b"},
      {"Left", 18, nullptr, "\b"},
      {"Right", 19, nullptr, "B"},
      {"Home", 14, nullptr, "\x1b[5D"},
      {"End", 19, nullptr, "\x1b[5C"},
      {"Home again", 14, nullptr, "\x1b[5D"},
      {"Del at the start", 14, "T1AB  ", "T1AB \x1b[5D"},
      {"a typed character in insert mode", 15, "XT1AB ", "XT1AB\b\b\b\b"},
  };
  for (const auto& step : steps) {
    if (step.text) put(14, step.text);
    EXPECT_EQ(Visible(PresentAndTake(t, pty, s, CursorView{step.column, 12, 30, 31})),
              Visible(std::string(step.expected)))
        << step.key;
  }
  // Down a row in the same column, and back up.
  EXPECT_LE(PresentAndTake(t, pty, s, CursorView{15, 13, 30, 31}).size(), 4u);
  EXPECT_LE(PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31}).size(), 4u);
}

// A repaint elsewhere (the clock, a list) leaves the pen of the cell under the cursor set, so
// that the character typed next costs its own byte and no colour.
TEST(TerminalOnPty, ARepaintElsewhereLeavesThePenTheNextCharacterNeeds) {
  PtyTerminal p;
  auto& [pty, t] = p;
  Screen s = Blank();
  for (int c = 14; c <= 24; ++c) s.at(c, 12) = {' ', 0x2F};  // a field, white on green
  for (int c = 70; c <= 77; ++c) s.at(c, 1) = {'0', 0x1E};   // the clock, yellow on blue
  PresentAndTake(t, pty, s, CursorView{14, 12, 30, 31});
  s.at(77, 1).ch = '1';
  const std::string clock = PresentAndTake(t, pty, s, CursorView{14, 12, 30, 31});
  EXPECT_TRUE(Contains(clock, "1")) << Visible(clock);
  s.at(14, 12).ch = 'Q';
  EXPECT_EQ(Visible(PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31})), "Q");
  // A hidden cursor asks for no pen.
  s.at(76, 1).ch = '2';
  const std::string hidden = PresentAndTake(t, pty, s, CursorView{15, 12, 32, 0});
  EXPECT_FALSE(Contains(hidden, "\x1b[42m")) << Visible(hidden);
}

// A run of blanks in one colour is erased where the terminal erases in the current colour
// (bce) and the erase is shorter; elsewhere the blanks are written.
TEST(TerminalOnPty, BlanksAreErasedWhereThatIsShorter) {
  struct Case {
    const char* term;
    const char* expected;
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b[20;3H\x1b[19X\x1b[12;15H"},
      {"vt220", "\x1b[20;3H                   \x1b[12;15H"},  // ech but no bce
      {"vt100", "\x1b[20;3H                   \x1b[12;15H"},  // no ech
  };
  for (const Case& c : cases) {
    PtyTerminal p(c.term);
    auto& [pty, t] = p;
    Screen s = Blank();
    const std::string calls = "CT1ABC DL1ABC EA3QQ";
    for (std::size_t i = 0; i < calls.size(); ++i) {
      s.at(3 + static_cast<int>(i), 20).ch = static_cast<std::uint8_t>(calls[i]);
    }
    PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31});
    for (std::size_t i = 0; i < calls.size(); ++i) s.at(3 + static_cast<int>(i), 20).ch = ' ';
    const std::string out = PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31});
    EXPECT_EQ(Visible(out), Visible(c.expected)) << c.term;
  }
  // Seven blanks: the erase (4 bytes) is shorter alone, but not with the move (4 more) that
  // a change further along the row then needs.
  PtyTerminal p;
  auto& [pty, t] = p;
  Screen s = Blank();
  for (int c = 3; c <= 9; ++c) s.at(c, 20).ch = 'x';
  s.at(12, 20).ch = 'y';
  s.at(3, 21).ch = 'x';
  for (int c = 3; c <= 9; ++c) s.at(c, 22).ch = 'x';
  PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31});
  for (int c = 3; c <= 9; ++c) s.at(c, 20).ch = ' ';
  s.at(12, 20).ch = 'z';
  const std::string out = PresentAndTake(t, pty, s, CursorView{15, 12, 30, 31});
  EXPECT_EQ(Visible(out.substr(0, out.find('z') + 1)), Visible("\x1b[20;3H         z"));
  for (int c = 3; c <= 9; ++c) s.at(c, 22).ch = ' ';
  EXPECT_EQ(Visible(PresentAndTake(t, pty, s, CursorView{3, 22, 30, 31})),
            Visible("\x1b[22;3H\x1b[7X"));
}

TEST(TerminalOnPty, ColoursOnSixteenAndEightColourTerminals) {
  struct Case {
    const char* term;
    std::uint8_t attr;
    const char* expected;
  };
  const Case cases[] = {
      {"xterm-256color", 0x1E, "\x1b[93m\x1b[44mA"},  // yellow on blue
      {"xterm-256color", 0x08, "\x1b[90mA"},          // dark grey, black unchanged
      {"xterm-256color", 0x2F, "\x1b[97m\x1b[42mA"},  // white on green
      {"xterm-256color", 0x9E, "\x1b[93m\x1b[44mA"},  // blink is not shown
      {"linux", 0x1E, "\x1b[1m\x1b[33m\x1b[44mA"},    // bright as bold
      {"linux", 0x5F, "\x1b[1m\x1b[45mA"},            // white stays, only bold
      {"xterm", 0x1C, "\x1b[1m\x1b[31m\x1b[44mA"},    // 8-colour xterm
  };
  for (const Case& c : cases) {
    PtyTerminal p(c.term);
    auto& [pty, t] = p;
    Screen s = Blank();
    PresentAndTake(t, pty, s, CursorView{1, 1, 30, 31});
    s.at(30, 10) = {'A', c.attr};
    const std::string out = PresentAndTake(t, pty, s, CursorView{1, 1, 30, 31});
    EXPECT_TRUE(Contains(out, c.expected)) << c.term << " " << int(c.attr) << ": " << Visible(out);
  }

  // Leaving a bright colour on an 8-colour terminal needs a reset, then the colours again.
  PtyTerminal p("linux");
  auto& [pty, t] = p;
  Screen s = Blank();
  s.at(1, 3) = {'A', 0x1E};
  s.at(2, 3) = {'B', 0x16};
  const std::string out = PresentAndTake(t, pty, s, CursorView{1, 1, 30, 31});
  EXPECT_TRUE(Contains(out, "A\x1b[m\x0f\x1b[33m\x1b[44mB")) << Visible(out);
}

TEST(TerminalOnPty, CursorShapes) {
  struct Step {
    std::uint8_t start, end;
    const char* expected;
  };
  struct Case {
    const char* term;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"xterm-256color",
       {{0, 31, "\x1b[1 q"},    // insert: a block
        {30, 31, "\x1b[3 q"},   // overwrite: an underline
        {3, 6, "\x1b[1 q"},     // the half block shows as a block
        {32, 32, "\x1b[?25l"},  // hidden
        {30, 31, "\x1b[?12l\x1b[?25h\x1b[3 q"}}},
      {"linux",
       {{0, 31, "\x1b[?25h\x1b[?8c"},   // cvvis
        {30, 31, "\x1b[?25h\x1b[?0c"},  // cnorm
        {32, 32, "\x1b[?25l\x1b[?1c"},  // civis
        {0, 31, "\x1b[?25h\x1b[?0c\x1b[?25h\x1b[?8c"}}},
  };
  for (const Case& c : cases) {
    PtyTerminal p(c.term);
    auto& [pty, t] = p;
    const Screen s = Blank();
    PresentAndTake(t, pty, s, CursorView{1, 1, 30, 31});
    for (const Step& step : c.steps) {
      const std::string out = PresentAndTake(t, pty, s, CursorView{1, 1, step.start, step.end});
      EXPECT_EQ(Visible(out), Visible(step.expected))
          << c.term << " shape " << int(step.start) << "-" << int(step.end);
    }
  }
}

TEST(TerminalOnPty, KeysAreReadAndDecoded) {
  Pty pty;
  TerminalFrontEnd t(OnPty(pty));
  EXPECT_FALSE(t.WaitKey(0ms).has_value());

  pty.Type(
      "\x1b[1;3P"
      "a\r\n\x7f");
  const std::vector<PcKey> expected = {PcKey::Extended(104), PcKey::Char('a'), PcKey::Char(13),
                                       PcKey::Char(10), PcKey::Char(8)};
  for (const PcKey& want : expected) {
    const auto got = t.WaitKey(1000ms);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, want);
  }

  // Esc alone arrives once the short delay has passed.
  pty.Type("\x1b");
  const auto start = Clock::now();
  const auto esc = t.WaitKey(1000ms);
  const auto took = Clock::now() - start;
  ASSERT_TRUE(esc.has_value());
  EXPECT_EQ(*esc, PcKey::Char(27));
  EXPECT_GE(took, KeyDecoder::kEscapeDelay - 5ms);
  EXPECT_LT(took, 500ms);

  const auto waitStart = Clock::now();
  EXPECT_FALSE(t.WaitKey(60ms).has_value());
  EXPECT_GE(Clock::now() - waitStart, 55ms) << "the wait lasts its timeout";
}

TEST(TerminalOnPty, TooSmallShowsAMessageThenCentresInALargerOne) {
  PtyTerminal p("xterm-256color", 60, 20);
  auto& [pty, t] = p;
  Screen s = Blank();
  s.at(1, 1) = {0xC9, 0x1E};
  std::string out = PresentAndTake(t, pty, s, CursorView{1, 1, 30, 31});
  EXPECT_TRUE(Contains(out, "miru needs a terminal of at least 80 x 25")) << Visible(out);
  EXPECT_TRUE(Contains(out, "60 x 20")) << Visible(out);
  EXPECT_FALSE(Contains(out, "\u2554")) << "the screen is not drawn into a small terminal";

  // Keys typed blind wait, typed ahead, until the screen can show what they do.
  pty.Type("a\x1b[1;3P");
  EXPECT_FALSE(t.WaitKey(100ms).has_value()) << "a key reached the program in a small terminal";
  pty.Type("b");
  EXPECT_FALSE(t.WaitKey(50ms).has_value());

  pty.Resize(100, 30);
  const auto before = t.bytesWritten();
  std::vector<PcKey> keys;
  for (int i = 0; i < 4; ++i) {
    if (const auto key = t.WaitKey(100ms)) keys.push_back(*key);
  }
  EXPECT_EQ(keys, (std::vector<PcKey>{PcKey::Char('a'), PcKey::Extended(104), PcKey::Char('b')}));
  out = pty.Take(t.bytesWritten() - before);
  // Screen column 1, row 1 now stands at terminal column 11, row 3.
  EXPECT_TRUE(Contains(out, "\x1b[3;11H\x1b[93m\x1b[44m\u2554")) << Visible(out);

  pty.Type("c");
  const auto key = t.WaitKey(1000ms);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(*key, PcKey::Char('c'));
}

TEST(TerminalOnPty, HangUpEndsTheProgram) {
  Pty pty;
  TerminalFrontEnd t(OnPty(pty));
  pty.HangUp();
  EXPECT_THROW(t.WaitKey(1000ms), ProgramExit);
  EXPECT_TRUE(t.closed());
}

TEST(TerminalOnPty, SignalHandlersAreHeldByOneTerminalAndGivenBack) {
  Pty pty;
  struct sigaction before {};
  ::sigaction(SIGTERM, nullptr, &before);
  {
    TerminalOptions o = OnPty(pty);
    o.signals = SignalHandling::Install;
    TerminalFrontEnd t(o);
    struct sigaction during {};
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, before.sa_handler);
    EXPECT_THROW(TerminalFrontEnd second(o), std::logic_error);
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);

  // Once given back, another terminal may take them.
  TerminalOptions o = OnPty(pty);
  o.signals = SignalHandling::Install;
  EXPECT_NO_THROW(TerminalFrontEnd again(o));
}

TEST(TerminalOnPty, UnknownTerminalTypeIsAClearError) {
  Pty pty;
  try {
    TerminalFrontEnd t(OnPty(pty, "no-such-terminal-type"));
    FAIL() << "an unknown terminal type was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(Contains(e.what(), "no-such-terminal-type")) << e.what();
  }
}

// ---------------------------------------------------------------------------------------------
// tmux: the probe in a detached session of 80 x 25.

struct CommandResult {
  int status = -1;
  std::string output;
};

CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

bool TmuxInstalled() { return RunCommand("command -v tmux").status == 0; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Whether one of the SGR sequences (ESC [ params m) in a line sets the parameter.
bool HasSgr(const std::string& line, int parameter) {
  for (std::size_t i = line.find("\x1b["); i != std::string::npos; i = line.find("\x1b[", i + 1)) {
    const std::size_t end = line.find_first_not_of("0123456789;", i + 2);
    if (end == std::string::npos || line[end] != 'm') continue;
    std::istringstream params(line.substr(i + 2, end - i - 2));
    for (std::string p; std::getline(params, p, ';');) {
      if (!p.empty() && std::stoi(p) == parameter) return true;
    }
  }
  return false;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class TmuxProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
    probe_ = MIRU_BINARY_DIR "/tests/miru_terminal_probe";
    ASSERT_TRUE(std::filesystem::exists(probe_)) << "build miru_terminal_probe first";
    tmux_ = "LC_ALL=C.UTF-8 tmux -u -S " + (dir_ / "socket").string() + " -f /dev/null";
  }
  void TearDown() override {
    if (started_) RunCommand(tmux_ + " kill-server");
  }

  // Starts the probe; when it ends, the shell shows its exit status and the terminal modes.
  void StartProbe(const std::string& term) {
    dir_.Write("run.sh",
               "ulimit -c 0\n"
               "env TERM=" +
                   term + " " + probe_ +
                   "\n"
                   "echo \"exit=$?\"\n"
                   "stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(icanon|echo|isig|icrnl|opost)$' |"
                   " tr '\\n' ' '; echo '<modes'\n"
                   "sleep 60\n");
    const CommandResult r =
        RunCommand(tmux_ + " start-server \\; set -s extended-keys on \\;" +
                   " new-session -d -x 80 -y 25 -s probe -c " + dir_.path().string() + " 'sh " +
                   (dir_ / "run.sh").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    started_ = true;
    ASSERT_TRUE(WaitFor([](const std::string& screen) {
      return Contains(screen, "miru terminal probe");
    })) << Capture(false);
  }

  std::string Capture(bool escapes) {
    return RunCommand(tmux_ + " capture-pane -p " + (escapes ? "-e " : "") + "-t probe").output;
  }
  std::string Format(const std::string& format) {
    std::string out = RunCommand(tmux_ + " display -p -t probe '" + format + "'").output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void Tmux(const std::string& args) {
    const CommandResult r = RunCommand(tmux_ + " " + args);
    ASSERT_EQ(r.status, 0) << args << ": " << r.output;
  }

  template <typename Predicate>
  bool WaitFor(Predicate ok, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = Clock::now() + limit;
    do {
      if (ok(Capture(false))) return true;
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < deadline);
    return false;
  }

  int ProbePid() {
    const std::string screen = Capture(false);
    const std::size_t at = screen.find("pid ");
    if (at == std::string::npos) return -1;
    return std::atoi(screen.c_str() + at + 4);
  }

  // Sends keys and waits until the probe shows the codes it decoded, in order.
  void ExpectKeys(const std::string& keys, const std::string& codes) {
    Tmux("send-keys -t probe " + keys);
    const bool ok = WaitFor([&](const std::string& screen) {
      const auto lines = Lines(screen);
      if (lines.size() < 13) return false;
      const std::string history = lines[12].substr(0, lines[12].find_last_not_of(" \u2551") + 1);
      return history.size() >= codes.size() &&
             history.compare(history.size() - codes.size(), codes.size(), codes) == 0;
    });
    EXPECT_TRUE(ok) << "keys " << keys << " should give " << codes << "; screen:\n"
                    << Capture(false);
  }

  void ExpectRestored(const std::string& status) {
    EXPECT_TRUE(WaitFor([&](const std::string& screen) {
      return Contains(screen, "exit=" + status) && Contains(screen, "<modes");
    })) << Capture(false);
    const std::string screen = Capture(false);
    EXPECT_TRUE(Contains(screen, "icrnl opost isig icanon echo <modes")) << screen;
    EXPECT_EQ(Format("#{alternate_on} #{cursor_flag}"), "0 1");
  }

  testing::TempDir dir_;
  std::string probe_, tmux_;
  bool started_ = false;
};

class TerminalInTmux : public TmuxProbe, public ::testing::WithParamInterface<const char*> {};

TEST_P(TerminalInTmux, FramesColoursAndKeysArrive) {
  StartProbe(GetParam());
  const auto lines = Lines(Capture(false));
  ASSERT_GE(lines.size(), 25u);
  EXPECT_EQ(lines[0], "\u2554" + Repeat("\u2550", 78) + "\u2557");
  EXPECT_EQ(lines[24], "\u255A" + Repeat("\u2550", 78) + "\u255D");
  EXPECT_EQ(lines[1], "\u2551" + std::string(78, ' ') + "\u2551");
  EXPECT_TRUE(Contains(lines[2], "miru terminal probe 1.0\u00DF"));
  EXPECT_TRUE(Contains(lines[8], "\u2191\u2193\u2588\u25A0\u2591\u2592\u2593\u263A"));

  const auto coloured = Lines(Capture(true));
  ASSERT_GE(coloured.size(), 9u);
  EXPECT_TRUE(HasSgr(coloured[0], 93) && HasSgr(coloured[0], 44)) << coloured[0];  // frame
  EXPECT_TRUE(HasSgr(coloured[2], 97) && HasSgr(coloured[2], 41)) << coloured[2];  // title
  for (int sgr : {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97}) {
    EXPECT_TRUE(HasSgr(coloured[6], sgr)) << "foreground " << sgr << ": " << coloured[6];
  }
  for (int sgr : {40, 44, 42, 46, 41, 45, 43, 47}) {
    EXPECT_TRUE(HasSgr(coloured[7], sgr)) << "background " << sgr << ": " << coloured[7];
  }

  ExpectKeys("M-F1 M-F2 M-F8 C-F1 C-F2 C-F3 C-F4 F11",
             "0 104, 0 105, 0 111, 0 94, 0 95, 0 96, 0 97, 0 133");
  ExpectKeys("Up Down Left Right Home End PPage NPage",
             "0 72, 0 80, 0 75, 0 77, 0 71, 0 79, 0 73, 0 81");
  ExpectKeys("IC DC C-Home C-End C-PPage C-NPage", "0 82, 0 83, 0 119, 0 117, 0 132, 0 118");
  ExpectKeys("M-b M-e M-s M-p M-t M-f M-h M-n", "0 48, 0 18, 0 31, 0 25, 0 20, 0 33, 0 35, 0 49");
  ExpectKeys("M-m M-i M-x M-w M-1", "0 50, 0 23, 0 45, 0 17, 0 120");
  ExpectKeys("Enter Tab BSpace C-j C-Enter C-n C-p", "13, 9, 8, 10, 10, 14, 16");
  ExpectKeys("a Z 7 \u00E9 \u00DF", "97, 90, 55, 130, 225");
  ExpectKeys("Escape", "27");
  ExpectKeys("M-F1", "27, 0 104");

  Tmux("send-keys -t probe q");
  ExpectRestored("0");
}

TEST_P(TerminalInTmux, SmallTerminalShowsAMessageAndLargerOneCentresTheScreen) {
  StartProbe(GetParam());
  Tmux("resize-window -t probe -x 60 -y 20");
  EXPECT_TRUE(WaitFor([](const std::string& screen) {
    return Contains(screen, "miru needs a terminal of at least 80 x 25");
  })) << Capture(false);

  Tmux("resize-window -t probe -x 100 -y 30");
  EXPECT_TRUE(WaitFor([](const std::string& screen) {
    const auto lines = Lines(screen);
    return lines.size() >= 28 &&
           lines[2] == std::string(10, ' ') + "\u2554" + Repeat("\u2550", 78) + "\u2557" &&
           lines[26].substr(0, 13) == std::string(10, ' ') + "\u255A";
  })) << Capture(false);

  Tmux("send-keys -t probe q");
  ExpectRestored("0");
}

TEST_P(TerminalInTmux, StopAndContinueGiveTheTerminalBackAndForth) {
  // Job control needs an interactive shell: a stop signal is discarded for a program whose
  // process group has no parent in the session to continue it.
  if (RunCommand("command -v bash").status != 0) GTEST_SKIP() << "bash is not installed";
  dir_.Write("probe.sh", "exec env TERM=" + std::string(GetParam()) + " " + probe_ + "\n");
  Tmux("new-session -d -x 80 -y 25 -s probe -c " + dir_.path().string() +
       " 'env PS1=shell$\\  bash --norc --noprofile -i'");
  started_ = true;
  ASSERT_TRUE(WaitFor([](const std::string& screen) { return Contains(screen, "shell$"); }))
      << Capture(false);
  Tmux("send-keys -t probe 'sh " + (dir_ / "probe.sh").string() + "' Enter");
  ASSERT_TRUE(WaitFor([](const std::string& screen) {
    return Contains(screen, "miru terminal probe");
  })) << Capture(false);

  const int pid = ProbePid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  EXPECT_TRUE(WaitFor([](const std::string& screen) { return Contains(screen, "Stopped"); }))
      << Capture(false);
  EXPECT_EQ(Format("#{alternate_on} #{cursor_flag}"), "0 1") << "the shell has its screen back";

  Tmux("send-keys -t probe fg Enter");
  EXPECT_TRUE(WaitFor([](const std::string& screen) {
    return Contains(screen, "miru terminal probe") && Contains(screen, "\u2554");
  })) << Capture(false);
  EXPECT_EQ(Format("#{alternate_on}"), "1");
  ExpectKeys("M-x", "0 45");

  Tmux("send-keys -t probe q");
  EXPECT_TRUE(WaitFor([](const std::string& screen) {
    return !Contains(screen, "miru terminal probe") && Contains(screen, "shell$");
  })) << Capture(false);
  EXPECT_EQ(Format("#{alternate_on} #{cursor_flag}"), "0 1");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalInTmux,
                         ::testing::Values("tmux-256color", "xterm-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

struct SignalCase {
  int signal;
  const char* name;
};

class TerminalInTmuxSignal : public TmuxProbe, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TerminalInTmuxSignal, EndingSignalRestoresTheTerminal) {
  StartProbe("tmux-256color");
  const int pid = ProbePid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, GetParam().signal), 0);
  int status = 128 + GetParam().signal;
#if defined(__SANITIZE_ADDRESS__)
  // The handler passes the signal on to AddressSanitizer's, which reports it and exits with 1.
  if (GetParam().signal == SIGSEGV) status = 1;
#endif
  ExpectRestored(std::to_string(status));
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalInTmuxSignal,
                         ::testing::Values(SignalCase{SIGTERM, "TERM"}, SignalCase{SIGHUP, "HUP"},
                                           SignalCase{SIGINT, "INT"}, SignalCase{SIGSEGV, "SEGV"},
                                           SignalCase{SIGABRT, "ABRT"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace miru
