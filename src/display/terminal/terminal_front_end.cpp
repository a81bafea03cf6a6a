#include "display/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "display/machine/runtime_error.h"
#include "display/screen/word_wrap.h"
#include "display/terminal/cp437.h"
#include "display/terminal/terminal_params.h"

// Last: terminfo's header defines a macro for every capability name.
#include <term.h>

namespace miru {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// ---------------------------------------------------------------------------------------------
// Putting the terminal back from a signal handler or from exit(). A handler can reach only
// static storage, so the one terminal that owns the handlers leaves here what is needed to
// restore it with async-signal-safe calls alone: the saved modes and the bytes to write.

// Signals whose usual course ends the process and that come from outside (kill, a timer, a
// closed pipe): the program ends by them from its own flow, its files saved.
constexpr std::array kNotedSignals = {
    SIGTERM,   SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE,
    SIGALRM,   SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGXCPU,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A fault of the program itself: there is no flow left to go back to.
constexpr std::array kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP};
constexpr std::array kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};
// The real-time signals end the process too; their numbers are known only at run time.
constexpr std::size_t kRealTimeRoom = 64;
constexpr std::size_t kSignalCount =
    kNotedSignals.size() + kCrashSignals.size() + kOtherSignals.size() + kRealTimeRoom;
constexpr std::size_t kSequenceRoom = 512;

struct RestoreSlot {
  volatile sig_atomic_t armed = 0;  // the terminal is in the program's modes
  volatile sig_atomic_t noted = 0;  // an ending signal the program's flow has still to take
  bool taken = false;
  bool exitHookSet = false;
  int inFd = -1, outFd = -1;
  int wakeRead = -1, wakeWrite = -1;
  termios saved{}, raw{};
  char leave[kSequenceRoom]{};
  std::size_t leaveLength = 0;
  char enter[kSequenceRoom]{};
  std::size_t enterLength = 0;
  std::array<int, kSignalCount> signals{};
  std::array<struct sigaction, kSignalCount> previous{};
  std::array<bool, kSignalCount> installed{};
  std::size_t signalCount = 0;
  alignas(16) char altStack[64 * 1024];
};

RestoreSlot& Slot() {
  static RestoreSlot slot;
  return slot;
}

void WriteAllRaw(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void RestoreFromSlot(RestoreSlot& s) {
  if (!s.armed) return;
  s.armed = 0;
  WriteAllRaw(s.outFd, s.leave, s.leaveLength);
  ::tcsetattr(s.inFd, TCSANOW, &s.saved);
}

void EnterFromSlot(RestoreSlot& s) {
  ::tcsetattr(s.inFd, TCSANOW, &s.raw);
  WriteAllRaw(s.outFd, s.enter, s.enterLength);
  s.armed = 1;
}

void Wake(RestoreSlot& s, char why) {
  if (s.wakeWrite >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(s.wakeWrite, &why, 1);
  }
}

int SlotIndex(const RestoreSlot& s, int sig) {
  for (std::size_t i = 0; i < s.signalCount; ++i) {
    if (s.signals[i] == sig) return static_cast<int>(i);
  }
  return -1;
}

// Signals after which the program still saves its files before it ends.
bool IsNotedSignal(int sig) {
  return (sig >= SIGRTMIN && sig <= SIGRTMAX) ||
         std::find(kNotedSignals.begin(), kNotedSignals.end(), sig) != kNotedSignals.end();
}

void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  RestoreSlot& s = Slot();
  if (IsNotedSignal(sig) && s.noted == 0 && s.wakeWrite >= 0) {
    s.noted = sig;
    Wake(s, 's');
    errno = savedErrno;
    return;
  }
  RestoreFromSlot(s);
  // The signal then takes the course it would have taken without us; it is blocked while
  // this handler runs and arrives as soon as the handler returns.
  const int i = SlotIndex(s, sig);
  if (i >= 0) {
    ::sigaction(sig, &s.previous[i], nullptr);
  } else {
    ::signal(sig, SIG_DFL);
  }
  ::raise(sig);
  errno = savedErrno;
}

void OnStop(int sig) {
  const int savedErrno = errno;
  RestoreSlot& s = Slot();
  const bool wasArmed = s.armed;
  RestoreFromSlot(s);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(sig, &dfl, &ours);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);  // the process stops here until it is continued
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  ::sigaction(sig, &ours, nullptr);
  if (wasArmed) {
    EnterFromSlot(s);
    Wake(s, 'c');
  }
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  RestoreSlot& s = Slot();
  // The shell may have changed the modes and the screen while the program was stopped.
  if (s.armed) {
    EnterFromSlot(s);
    Wake(s, 'c');
  }
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  Wake(Slot(), 'w');
  errno = savedErrno;
}

void RestoreAtExit() { RestoreFromSlot(Slot()); }

void CopyInto(char* room, std::size_t& length, const std::string& bytes) {
  length = std::min(bytes.size(), kSequenceRoom);
  std::memcpy(room, bytes.data(), length);
}

void InstallHandlers(RestoreSlot& s) {
  std::size_t i = 0;
  for (int sig : kNotedSignals) s.signals[i++] = sig;
  for (int sig : kCrashSignals) s.signals[i++] = sig;
  for (int sig : kOtherSignals) s.signals[i++] = sig;
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && i < kSignalCount; ++sig) s.signals[i++] = sig;
  s.signalCount = i;

  // A crash by stack overflow still finds a stack to restore the terminal on.
  stack_t current{};
  if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
    stack_t alt{};
    alt.ss_sp = s.altStack;
    alt.ss_size = sizeof s.altStack;
    ::sigaltstack(&alt, nullptr);
  }

  for (std::size_t k = 0; k < s.signalCount; ++k) {
    const int sig = s.signals[k];
    struct sigaction old {};
    ::sigaction(sig, nullptr, &old);
    s.installed[k] = false;
    // A signal the shell told us to ignore (nohup, a background job) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    ::sigemptyset(&act.sa_mask);
    if (sig == SIGTSTP) {
      act.sa_handler = OnStop;
      act.sa_flags = SA_RESTART;
    } else if (sig == SIGCONT) {
      act.sa_handler = OnContinue;
      act.sa_flags = SA_RESTART;
    } else if (sig == SIGWINCH) {
      act.sa_handler = OnResize;
      act.sa_flags = SA_RESTART;
    } else {
      act.sa_handler = OnEndingSignal;
      act.sa_flags = SA_ONSTACK;
    }
    if (::sigaction(sig, &act, &s.previous[k]) == 0) s.installed[k] = true;
  }
  if (!s.exitHookSet) {
    std::atexit(RestoreAtExit);
    s.exitHookSet = true;
  }
}

void RemoveHandlers(RestoreSlot& s) {
  for (std::size_t k = 0; k < s.signalCount; ++k) {
    if (s.installed[k]) ::sigaction(s.signals[k], &s.previous[k], nullptr);
    s.installed[k] = false;
  }
}

// ---------------------------------------------------------------------------------------------
// terminfo

std::string StringCap(const char* name) {
  char* s = ::tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return StripPadding(s);
}

TerminalCaps LoadCaps(const std::string& term, int fd) {
  int err = 0;
  if (::setupterm(term.empty() ? nullptr : term.c_str(), fd, &err) != 0) {
    const char* name = term.empty() ? std::getenv("TERM") : term.c_str();
    if (name == nullptr || *name == '\0') {
      throw std::runtime_error(
          "miru: TERM is not set; set it to the terminal's type, for "
          "example TERM=xterm-256color");
    }
    throw std::runtime_error(std::string("miru: the terminal type \"") + name +
                             "\" is not in the terminfo database; set TERM, for example "
                             "TERM=xterm-256color");
  }
  TerminalCaps c;
  c.cup = StringCap("cup");
  c.clear = StringCap("clear");
  c.sgr0 = StringCap("sgr0");
  c.bold = StringCap("bold");
  c.rev = StringCap("rev");
  c.setaf = StringCap("setaf");
  c.setab = StringCap("setab");
  c.civis = StringCap("civis");
  c.cnorm = StringCap("cnorm");
  c.cvvis = StringCap("cvvis");
  c.ss = StringCap("Ss");
  c.se = StringCap("Se");
  c.smcup = StringCap("smcup");
  c.rmcup = StringCap("rmcup");
  c.rmam = StringCap("rmam");
  c.smam = StringCap("smam");
  c.cr = StringCap("cr");
  c.cub1 = StringCap("cub1");
  c.cuf1 = StringCap("cuf1");
  c.cuu1 = StringCap("cuu1");
  // A line feed may also return the carriage (a terminal in newline mode); cud moves only down.
  c.cud1 = StringCap("cud1");
  if (c.cud1 == "\n") c.cud1.clear();
  c.cub = StringCap("cub");
  c.cuf = StringCap("cuf");
  c.cuu = StringCap("cuu");
  c.cud = StringCap("cud");
  c.hpa = StringCap("hpa");
  c.vpa = StringCap("vpa");
  c.ech = StringCap("ech");
  const int colours = ::tigetnum(const_cast<char*>("colors"));
  c.colours = colours > 0 ? colours : 0;
  if (c.setaf.empty() || c.setab.empty()) c.colours = 0;
  c.autoMargins = ::tigetflag(const_cast<char*>("am")) > 0;
  c.backColourErase = ::tigetflag(const_cast<char*>("bce")) > 0;
  c.lastColumnWraps = c.autoMargins && ::tigetflag(const_cast<char*>("xenl")) <= 0;
  del_curterm(cur_term);
  if (c.cup.empty()) {
    throw std::runtime_error("miru: this terminal type cannot place the cursor (no cup)");
  }
  return c;
}

// The PC numbers its colours blue-green-red from bit 0, ANSI red-green-blue.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// Requests for the terminals that can tell Ctrl-Enter from Enter: xterm's modifyOtherKeys
// (also tmux with extended-keys) and kitty's disambiguation flag. Others ignore them.
constexpr const char* kAskModifiedKeys = "\x1b[>4;1m\x1b[>1u";
constexpr const char* kEndModifiedKeys = "\x1b[<u\x1b[>4m";

}  // namespace

void EndBySignal(int sig) {
  ::signal(sig, SIG_DFL);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// ---------------------------------------------------------------------------------------------

TerminalFrontEnd::TerminalFrontEnd(TerminalOptions options)
    : options_(std::move(options)), decoder_(options_.escapeDelay) {
  if (!::isatty(options_.inputFd) || !::isatty(options_.outputFd)) {
    throw std::runtime_error("miru: the input and output must be a terminal");
  }
  caps_ = LoadCaps(options_.term, options_.outputFd);
  cup_ = ParamCap(caps_.cup, 2);
  hpa_ = ParamCap(caps_.hpa, 1);
  vpa_ = ParamCap(caps_.vpa, 1);
  cub_ = ParamCap(caps_.cub, 1);
  cuf_ = ParamCap(caps_.cuf, 1);
  cuu_ = ParamCap(caps_.cuu, 1);
  cud_ = ParamCap(caps_.cud, 1);
  ech_ = ParamCap(caps_.backColourErase ? caps_.ech : std::string(), 1);
  setaf_ = ParamCap(caps_.setaf, 1);
  setab_ = ParamCap(caps_.setab, 1);
  for (int attr = 0; attr < 256; ++attr) pens_[attr] = PenFor(static_cast<std::uint8_t>(attr));

  termios saved{};
  if (::tcgetattr(options_.inputFd, &saved) != 0) {
    throw std::runtime_error("miru: cannot read the terminal's modes");
  }
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  std::string enter = caps_.smcup + kAskModifiedKeys + caps_.rmam;
  std::string leave = caps_.sgr0;
  if (!caps_.ss.empty()) leave += caps_.se.empty() ? std::string("\x1b[0 q") : caps_.se;
  leave += caps_.cnorm + caps_.smam + kEndModifiedKeys;
  // Without an alternate screen the shell gets a blank one instead of the program's.
  leave += caps_.rmcup.empty() ? caps_.clear : caps_.rmcup;

  RestoreSlot& slot = Slot();
  if (options_.signals == SignalHandling::Install) {
    if (slot.taken) {
      throw std::logic_error("miru: a terminal front end already holds the signal handlers");
    }
    slot.taken = true;
    slot.noted = 0;
    slot.inFd = options_.inputFd;
    slot.outFd = options_.outputFd;
    slot.saved = saved;
    slot.raw = raw;
    CopyInto(slot.leave, slot.leaveLength, leave);
    CopyInto(slot.enter, slot.enterLength, enter);
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      slot.wakeRead = fds[0];
      slot.wakeWrite = fds[1];
    }
    InstallHandlers(slot);
    handlersInstalled_ = true;
  }
  saved_ = saved;
  leave_ = leave;

  ::tcsetattr(options_.inputFd, TCSADRAIN, &raw);
  if (handlersInstalled_) slot.armed = 1;
  Emit(enter);
  Flush();
  lastInput_ = Clock::now();
  CheckSize();
}

TerminalFrontEnd::~TerminalFrontEnd() { Close(); }

void TerminalFrontEnd::Close() {
  if (closed_) return;
  closed_ = true;
  // The handlers stay armed until the terminal is back: a signal in between restores it a
  // second time, which does no harm.
  out_.clear();
  Emit(leave_);
  Flush();
  ::tcsetattr(options_.inputFd, TCSADRAIN, &saved_);
  RestoreSlot& slot = Slot();
  if (handlersInstalled_) {
    slot.armed = 0;
    RemoveHandlers(slot);
    if (slot.wakeRead >= 0) ::close(slot.wakeRead);
    if (slot.wakeWrite >= 0) ::close(slot.wakeWrite);
    slot.wakeRead = slot.wakeWrite = -1;
    slot.taken = false;
    handlersInstalled_ = false;
  }
}

void TerminalFrontEnd::Emit(std::string_view bytes) { out_.append(bytes); }

void TerminalFrontEnd::Flush() {
  const char* p = out_.data();
  std::size_t n = out_.size();
  while (n > 0) {
    const ssize_t w = ::write(options_.outputFd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd pfd{options_.outputFd, POLLOUT, 0};
        ::poll(&pfd, 1, 100);
        continue;
      }
      break;  // the terminal is gone; nothing more can be shown
    }
    bytesWritten_ += static_cast<std::uint64_t>(w);
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  out_.clear();
}

void TerminalFrontEnd::CheckSize() {
  sizeChanged_ = false;
  winsize ws{};
  int width = kScreenWidth, height = kScreenHeight;
  if (::ioctl(options_.outputFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    width = ws.ws_col;
    height = ws.ws_row;
  }
  if (width == columns_ && height == rows_) return;
  columns_ = width;
  rows_ = height;
  originColumn_ = 1 + std::max(0, (columns_ - kScreenWidth) / 2);
  originRow_ = 1 + std::max(0, (rows_ - kScreenHeight) / 2);
  needFullPaint_ = true;
  messageShown_ = false;
}

TerminalFrontEnd::Pen TerminalFrontEnd::PenFor(std::uint8_t attr) const {
  // Blink (bit 7) is not shown: terminals blink unevenly or not at all.
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  Pen pen;
  if (caps_.colours >= 16) {
    pen.fg = kAnsiOfPc[fg & 7] + (fg & 8);
    pen.bg = kAnsiOfPc[bg];
  } else if (caps_.colours >= 8) {
    pen.fg = kAnsiOfPc[fg & 7];
    pen.bg = kAnsiOfPc[bg];
    pen.bold = fg & 8;
  } else {
    pen.fg = pen.bg = kDefault;
    pen.bold = fg & 8;
    pen.reverse = bg != 0 && bg > (fg & 7);
  }
  return pen;
}

void TerminalFrontEnd::ResetPen() {
  Emit(caps_.sgr0);
  pen_ = Pen{kDefault, kDefault, false, false};
}

void TerminalFrontEnd::SetPen(const Pen& pen) {
  if (pen == pen_) return;
  if (pen_.fg == kUnknown || pen_.bg == kUnknown || (pen_.bold && !pen.bold) ||
      (pen_.reverse && !pen.reverse) || (pen.fg == kDefault && pen_.fg != kDefault) ||
      (pen.bg == kDefault && pen_.bg != kDefault)) {
    ResetPen();
  }
  if (pen.bold && !pen_.bold) Emit(caps_.bold);
  if (pen.reverse && !pen_.reverse) Emit(caps_.rev);
  if (pen.fg >= 0 && pen.fg != pen_.fg) setaf_.Append(out_, pen.fg);
  if (pen.bg >= 0 && pen.bg != pen_.bg) setab_.Append(out_, pen.bg);
  pen_ = pen;
}

// A way to move the cursor, measured before anything is sent: only the shortest is formatted.
struct TerminalFrontEnd::Step {
  enum class Kind { None, Text, Repeat, Param, Cup, Cells };
  Kind kind = Kind::None;
  const std::string* text = nullptr;  // Text, and the one step of Repeat
  const ParamCap* cap = nullptr;      // Param, Cup
  int a = 0, b = 0;                   // the parameters; Repeat: a count; Cells: from, to
  int screenRow = 0;                  // Cells: the shown cells written again
  std::size_t length = 0;

  static Step Text(const std::string& bytes) {
    return {Kind::Text, &bytes, nullptr, 0, 0, 0, bytes.size()};
  }
  // Longer runs of one step lose to a parametrised move on every terminal.
  static Step Repeat(const std::string& step, int times) {
    if (step.empty() || times > 8) return {};
    return {
        Kind::Repeat, &step, nullptr, times, 0, 0, step.size() * static_cast<std::size_t>(times)};
  }
  static Step Param(const ParamCap& cap, int a) {
    return {Kind::Param, nullptr, &cap, a, 0, 0, cap.Length(a)};
  }
  static Step Cup(const ParamCap& cap, int row, int column) {
    return {Kind::Cup, nullptr, &cap, row, column, 0, cap.Length(row, column)};
  }

  void TakeShorter(const Step& candidate, bool possible = true) {
    if (possible && candidate.length > 0 && candidate.length < length) *this = candidate;
  }
};

TerminalFrontEnd::Step TerminalFrontEnd::Across(int column, int row) const {
  if (column == termColumn_) return {};
  Step best = Step::Param(hpa_, column - 1);
  if (best.length == 0) best = Step::Cup(cup_, row - 1, column - 1);
  best.TakeShorter(Step::Text(caps_.cr), column == 1);
  if (column < termColumn_) {
    const int n = termColumn_ - column;
    best.TakeShorter(Step::Repeat(caps_.cub1, n));
    best.TakeShorter(Step::Param(cub_, n));
    return best;
  }
  const int n = column - termColumn_;
  best.TakeShorter(Step::Repeat(caps_.cuf1, n));
  best.TakeShorter(Step::Param(cuf_, n));
  // Writing again what the cells already show, in the pen already set, moves the cursor too.
  const int screenRow = row - originRow_ + 1;
  const int from = termColumn_ - originColumn_ + 1;
  const int to = column - originColumn_;  // the last cell written again
  // Each cell is a byte at least, so they can win only over fewer cells than the best's bytes.
  if (screenRow >= 1 && screenRow <= kScreenHeight && from >= 1 && to <= kScreenWidth && n <= 8 &&
      static_cast<std::size_t>(n) < best.length) {
    Step cells{Step::Kind::Cells, nullptr, nullptr, from, to, screenRow, 0};
    bool samePen = true;
    for (int c = from; c <= to && samePen; ++c) {
      samePen = PenOf(shown_.at(c, screenRow).attr) == pen_;
      cells.length += Cp437Utf8Glyph(shown_.at(c, screenRow).ch).size();
    }
    best.TakeShorter(cells, samePen);
  }
  return best;
}

TerminalFrontEnd::Step TerminalFrontEnd::UpOrDown(int row) const {
  if (row == termRow_) return {};
  Step best = Step::Param(vpa_, row - 1);
  if (best.length == 0) best = Step::Cup(cup_, row - 1, termColumn_ - 1);
  const bool up = row < termRow_;
  const int n = up ? termRow_ - row : row - termRow_;
  best.TakeShorter(Step::Repeat(up ? caps_.cuu1 : caps_.cud1, n));
  best.TakeShorter(Step::Param(up ? cuu_ : cud_, n));
  return best;
}

void TerminalFrontEnd::MoveTo(int column, int row) {
  if (column == termColumn_ && row == termRow_) return;
  if (termColumn_ >= 1 && termRow_ >= 1 && termColumn_ <= columns_ && termRow_ <= rows_) {
    // Both parts are measured before either is sent: the across part may rewrite cells.
    const Step vertical = UpOrDown(row);
    const Step across = Across(column, row);
    const std::size_t length = vertical.length + across.length;
    if (length > 0 && length < cup_.Length(row - 1, column - 1)) {
      Emit(vertical);
      Emit(across);
      termColumn_ = column;
      termRow_ = row;
      return;
    }
  }
  cup_.Append(out_, row - 1, column - 1);
  termColumn_ = column;
  termRow_ = row;
}

void TerminalFrontEnd::Emit(const Step& step) {
  switch (step.kind) {
    case Step::Kind::None:
      break;
    case Step::Kind::Text:
      out_.append(*step.text);
      break;
    case Step::Kind::Repeat:
      for (int i = 0; i < step.a; ++i) out_.append(*step.text);
      break;
    case Step::Kind::Param:
      step.cap->Append(out_, step.a);
      break;
    case Step::Kind::Cup:
      step.cap->Append(out_, step.a, step.b);
      break;
    case Step::Kind::Cells:
      for (int c = step.a; c <= step.b; ++c) {
        out_.append(Cp437Utf8Glyph(shown_.at(c, step.screenRow).ch));
      }
      break;
  }
}

void TerminalFrontEnd::PaintCell(int column, int row) {
  const int tc = originColumn_ + column - 1;
  const int tr = originRow_ + row - 1;
  const Cell cell = source_->at(column, row);
  shown_.at(column, row) = cell;
  // A terminal that scrolls when its last cell is written cannot show that cell.
  if (tc == columns_ && tr == rows_ && caps_.lastColumnWraps && caps_.rmam.empty()) return;
  MoveTo(tc, tr);
  SetPen(PenOf(cell.attr));
  Emit(Cp437Utf8Glyph(cell.ch));
  // At the right edge the cursor's place depends on the terminal's margins.
  termColumn_ = tc + 1 <= columns_ ? tc + 1 : kUnknown;
}

void TerminalFrontEnd::PaintAll() {
  ResetPen();  // a clear fills with the current background
  if (!caps_.clear.empty()) {
    Emit(caps_.clear);
    termColumn_ = termRow_ = 1;
  } else {
    termColumn_ = termRow_ = kUnknown;
  }
  for (int row = 1; row <= kScreenHeight; ++row) {
    for (int column = 1; column <= kScreenWidth; ++column) PaintCell(column, row);
  }
  needFullPaint_ = false;
}

void TerminalFrontEnd::PaintChanges() {
  const Screen& want = *source_;
  const std::uint32_t rows = source_ == painted_ ? want.changedRows : Screen::kAllRows;
  // Most rows are as shown, and most cells of a changed row; the cells are bytes without
  // padding, compared a row and then four cells at a time.
  static_assert(sizeof(Cell) == 2 && kScreenWidth % 4 == 0);
  for (int row = 1; row <= kScreenHeight; ++row) {
    const bool marked = rows & (std::uint32_t{1} << (row - 1));
    const Cell* wanted = &want.at(1, row);
    const Cell* shown = &std::as_const(shown_).at(1, row);
    // A row the screen's writers did not mark must be as shown: checked where it costs nothing.
    assert(marked || std::memcmp(wanted, shown, sizeof(Cell) * kScreenWidth) == 0);
    if (!marked || std::memcmp(wanted, shown, sizeof(Cell) * kScreenWidth) == 0) continue;
    for (int i = 0; i < kScreenWidth;) {
      if (i % 4 == 0) {
        std::uint64_t w = 0, h = 0;
        std::memcpy(&w, wanted + i, sizeof w);
        std::memcpy(&h, shown + i, sizeof h);
        if (w == h) {
          i += 4;
          continue;
        }
      }
      i = wanted[i] == shown[i] ? i + 1 : PaintRun(i + 1, row) - 1;
    }
  }
}

// Blanks from here on that an erase may take, rather than text.
bool TerminalFrontEnd::ErasableFrom(const Cell* wanted, int column) const {
  constexpr int kShortestWorthErasing = 5;
  const Cell blank = wanted[column - 1];
  if (blank.ch != ' ' || ech_.empty() || PenOf(blank.attr).reverse) return false;
  if (column + kShortestWorthErasing - 1 > kScreenWidth) return false;
  for (int c = column + 1; c < column + kShortestWorthErasing; ++c) {
    if (!(wanted[c - 1] == blank)) return false;
  }
  return true;
}

int TerminalFrontEnd::PaintRun(int column, int row) {
  const Cell* wanted = &source_->at(1, row);
  Cell* shown = &shown_.at(1, row);
  if (ErasableFrom(wanted, column)) {
    const Cell blank = wanted[column - 1];
    // Past the run of blanks in one colour, to its last cell not shown as blank.
    int end = column + 1;
    for (int c = end; c <= kScreenWidth && wanted[c - 1] == blank; ++c) {
      if (!(shown[c - 1] == blank)) end = c + 1;
    }
    const int count = end - column;
    // Blanks written cost a byte each and leave the cursor past them; an erase leaves it where
    // it was, which costs a move when more changes follow on the row.
    std::size_t erase = ech_.Length(count);
    const bool moreAfter =
        end <= kScreenWidth &&
        std::memcmp(wanted + end - 1, shown + end - 1,
                    sizeof(Cell) * static_cast<std::size_t>(kScreenWidth - end + 1)) != 0;
    if (moreAfter) erase += cuf_.empty() ? cup_.Length(row - 1, end - 1) : cuf_.Length(count);
    if (erase < static_cast<std::size_t>(count)) {
      for (int c = column; c < end; ++c) shown[c - 1] = blank;
      MoveTo(originColumn_ + column - 1, originRow_ + row - 1);
      SetPen(PenOf(blank.attr));
      ech_.Append(out_, count);
      return end;
    }
  }
  // The changed cells from column as one text, up to blanks that an erase may take.
  int end = column + 1;
  while (end <= kScreenWidth && !(wanted[end - 1] == shown[end - 1]) &&
         !ErasableFrom(wanted, end)) {
    ++end;
  }
  const int tr = originRow_ + row - 1;
  // A terminal that scrolls when its last cell is written cannot show that cell.
  if (end > kScreenWidth && tr == rows_ && originColumn_ + kScreenWidth - 1 == columns_ &&
      caps_.lastColumnWraps && caps_.rmam.empty()) {
    shown[kScreenWidth - 1] = wanted[kScreenWidth - 1];
    if (--end == column) return end + 1;
  }
  MoveTo(originColumn_ + column - 1, tr);
  int attr = -1;
  for (int c = column; c < end; ++c) {
    const Cell cell = wanted[c - 1];
    shown[c - 1] = cell;
    if (cell.attr != attr) {
      SetPen(PenOf(cell.attr));
      attr = cell.attr;
    }
    out_.append(Cp437Utf8Glyph(cell.ch));
  }
  const int after = originColumn_ + end - 1;
  // At the right edge the cursor's place depends on the terminal's margins.
  termColumn_ = after <= columns_ ? after : kUnknown;
  return end;
}

void TerminalFrontEnd::SetShape(Shape shape) {
  if (shape == shape_) return;
  const bool wasHidden = shape_ == Shape::Hidden || shape_ == Shape::Unknown;
  if (shape == Shape::Hidden) {
    Emit(caps_.civis);
  } else if (!caps_.ss.empty()) {
    if (wasHidden) Emit(caps_.cnorm);
    Emit(Param(caps_.ss, shape == Shape::Block ? 1 : 3));  // blinking, as the PC's cursor
  } else if (shape == Shape::Underline) {
    Emit(caps_.cnorm);  // the Linux console's normal cursor is the underline
  } else {
    if (wasHidden) Emit(caps_.cnorm);
    Emit(caps_.cvvis);
  }
  shape_ = shape;
}

void TerminalFrontEnd::PlaceCursor() {
  const int start = wantedCursor_.shapeStart;
  const int end = wantedCursor_.shapeEnd;
  // The BIOS hides the cursor for a start line of 32 and more; a thin cursor at the bottom of
  // the cell is the overwrite cursor; anything taller shows as a block.
  Shape shape = Shape::Block;
  if (start >= 32) {
    shape = Shape::Hidden;
  } else if (end >= start && end - start <= 2 && end >= 6) {
    shape = Shape::Underline;
  }
  if (shape != Shape::Hidden) {
    const int column = std::clamp(wantedCursor_.column, 1, kScreenWidth);
    const int row = std::clamp(wantedCursor_.row, 1, kScreenHeight);
    MoveTo(originColumn_ + column - 1, originRow_ + row - 1);
  }
  SetShape(shape);
}

// The next key is most often a character typed at the cursor, in the colours of the cell it
// lands on: with that pen set now, after a repaint of the clock or of a list elsewhere, the
// character costs its own byte alone.
void TerminalFrontEnd::ReadyPenAtCursor() {
  if (shape_ == Shape::Hidden) return;
  const int column = std::clamp(wantedCursor_.column, 1, kScreenWidth);
  const int row = std::clamp(wantedCursor_.row, 1, kScreenHeight);
  SetPen(PenOf(shown_.at(column, row).attr));
}

void TerminalFrontEnd::ShowTooSmall() {
  if (messageShown_) return;
  ResetPen();
  Emit(caps_.clear);
  const std::string text = "miru needs a terminal of at least 80 x 25 characters; this one is " +
                           std::to_string(columns_) + " x " + std::to_string(rows_) +
                           ". Please make it larger.";
  // Word-wrapped to the width there is, cut where even that runs out of rows.
  int row = 1;
  for (const std::string& line : WrapWords(text, static_cast<std::size_t>(std::max(columns_, 1)))) {
    if (row > rows_) break;
    Emit(Param(caps_.cup, row - 1, 0));
    Emit(line);
    ++row;
  }
  termColumn_ = termRow_ = kUnknown;
  SetShape(Shape::Hidden);
  messageShown_ = true;
  needFullPaint_ = true;
}

void TerminalFrontEnd::Repaint() {
  if (tooSmall()) {
    ShowTooSmall();
  } else if (haveScreen_) {
    if (needFullPaint_) {
      PaintAll();
    } else {
      PaintChanges();
    }
    PlaceCursor();
    ReadyPenAtCursor();
  }
  Flush();
}

void TerminalFrontEnd::Present(const Screen& screen, const CursorView& cursor) {
  if (closed_) return;
  wantedCursor_ = cursor;
  haveScreen_ = true;
  if (sizeChanged_ || !handlersInstalled_) CheckSize();
  if (tooSmall()) {
    wanted_ = screen;  // kept until the terminal can show it
    source_ = &wanted_;
    painted_ = nullptr;
    Repaint();
    return;
  }
  // Painted from the caller's screen without a copy; once painted, the cells shown are that
  // screen, and a later repaint (after a resize or SIGCONT) paints them.
  source_ = &screen;
  Repaint();
  source_ = &shown_;
  painted_ = &screen;
}

void TerminalFrontEnd::TakeWakeUps() {
  RestoreSlot& slot = Slot();
  if (!handlersInstalled_ || slot.wakeRead < 0) return;
  char buf[64];
  ssize_t n;
  while ((n = ::read(slot.wakeRead, buf, sizeof buf)) > 0) {
    // The size may also have changed while the program was stopped.
    const auto bytes = std::string_view(buf, static_cast<std::size_t>(n));
    if (bytes.find_first_of("wc") != std::string_view::npos) sizeChanged_ = true;
    if (std::memchr(buf, 'c', static_cast<std::size_t>(n))) {
      needFullPaint_ = true;
      messageShown_ = false;
      pen_ = Pen{};
      shape_ = Shape::Unknown;
      termColumn_ = termRow_ = kUnknown;
    }
  }
}

void TerminalFrontEnd::AccountSilence() {
  const auto now = Clock::now();
  const auto passed = std::chrono::duration_cast<milliseconds>(now - lastInput_);
  if (passed.count() > 0) {
    decoder_.Elapse(passed);
    lastInput_ += passed;
  }
}

std::optional<PcKey> TerminalFrontEnd::WaitKey(milliseconds timeout) {
  if (closed_) return std::nullopt;
  const auto deadline = Clock::now() + timeout;
  bool looked = false;
  for (;;) {
    if (handlersInstalled_ && Slot().noted != 0) throw EndingSignal{Slot().noted};
    AccountSilence();
    // Keys typed while the message asks for a larger terminal wait in the decoder, typed
    // ahead, until the screen can show what they do.
    if (!tooSmall()) {
      if (auto key = decoder_.Next()) return key;
    }
    const auto now = Clock::now();
    if (looked && now >= deadline) return std::nullopt;
    auto wait = std::max(std::chrono::duration_cast<milliseconds>(deadline - now + milliseconds{1} -
                                                                  std::chrono::nanoseconds{1}),
                         milliseconds{0});
    if (auto resolve = decoder_.TimeToResolve()) wait = std::min(wait, *resolve);

    std::array<pollfd, 2> fds{};
    fds[0] = {options_.inputFd, POLLIN, 0};
    nfds_t count = 1;
    const int wakeFd = handlersInstalled_ ? Slot().wakeRead : -1;
    if (wakeFd >= 0) {
      fds[1] = {wakeFd, POLLIN, 0};
      count = 2;
    }
    const int ready = ::poll(fds.data(), count, static_cast<int>(wait.count()));
    looked = true;
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("miru: cannot wait for the terminal: ") +
                               std::strerror(errno));
    }
    if (count == 2 && (fds[1].revents & POLLIN)) TakeWakeUps();
    // Without the handlers no resize is signalled, so the size is asked at every wake-up.
    if (sizeChanged_ || !handlersInstalled_) CheckSize();
    if ((needFullPaint_ && haveScreen_) || (tooSmall() && !messageShown_)) Repaint();
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[256];
      const ssize_t n = ::read(options_.inputFd, buf, sizeof buf);
      if (n > 0) {
        AccountSilence();
        decoder_.Feed(std::string_view(buf, static_cast<std::size_t>(n)));
        lastInput_ = Clock::now();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        // The terminal hung up without a SIGHUP reaching us: end as after one.
        Close();
        throw ProgramExit{1, "miru: the terminal has gone away"};
      }
    }
  }
}

}  // namespace miru
