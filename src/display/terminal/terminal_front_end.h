#pragma once
// The front end on a real terminal. The terminfo database of ncursesw says how to address
// the terminal; the screen is drawn in UTF-8 from code page 437, sending only the cells that
// changed since the last Present; keys are read as raw bytes and decoded into PC key codes.
//
// The terminal is put back as it was on every way out: Close or the destructor, exit(), and
// the crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP), which then
// take their usual course. Every other signal that would end the program (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, SIGUSR1, SIGPIPE, SIGALRM, the real-time ones, ...) is only noted by the
// handler: the key wait then throws EndingSignal, so that the program saves its files from its
// own flow; a second one while the first is pending ends it at once. SIGTSTP restores the
// terminal for the shell and SIGCONT takes it back.

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/screen/front_end.h"
#include "display/screen/screen.h"
#include "display/terminal/key_decoder.h"
#include "display/terminal/terminal_params.h"

namespace miru {

enum class SignalHandling { Install, Leave };

struct TerminalOptions {
  int inputFd = 0;
  int outputFd = 1;
  std::string term;  // terminfo name; empty: the TERM of the environment
  // Leave is for a second terminal in one process (tests); only one may hold the handlers.
  SignalHandling signals = SignalHandling::Install;
  std::chrono::milliseconds escapeDelay = KeyDecoder::kEscapeDelay;
};

// The terminal's strings, taken from terminfo once at start.
struct TerminalCaps {
  std::string cup, clear, sgr0, bold, rev, setaf, setab;
  std::string civis, cnorm, cvvis, ss, se;  // ss/se: DECSCUSR cursor style and its reset
  std::string smcup, rmcup, rmam, smam;
  // Relative moves, so that a key that moves the cursor a cell or two sends a byte or two.
  std::string cr, cub1, cuf1, cuu1, cud1, cub, cuf, cuu, cud, hpa, vpa;
  std::string ech;  // erases cells in the current background where the terminal has bce
  int colours = 0;
  bool backColourErase = false;
  bool autoMargins = false;
  bool lastColumnWraps = false;  // auto margins without the xterm delay (no xenl)
};

// Ends the process by sig as if no handler were installed; for the end after EndingSignal,
// once the terminal is restored.
[[noreturn]] void EndBySignal(int sig);

class TerminalFrontEnd : public FrontEnd {
 public:
  // Throws std::runtime_error when the input or output is not a terminal or the terminal
  // type is unknown.
  explicit TerminalFrontEnd(TerminalOptions options = {});
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  std::optional<PcKey> WaitKey(std::chrono::milliseconds timeout) override;
  void Present(const Screen& screen, const CursorView& cursor) override;

  // Restores the terminal; later calls do nothing, and the front end then shows nothing.
  void Close();
  bool closed() const { return closed_; }

  // Everything written to the terminal so far, in bytes.
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool tooSmall() const { return columns_ < kScreenWidth || rows_ < kScreenHeight; }

 private:
  static constexpr int kUnknown = -1;  // a colour or position the terminal may have anywhere
  static constexpr int kDefault = -2;  // the terminal's own colours, after a reset
  struct Pen {
    int fg = kUnknown, bg = kUnknown;  // terminal colour numbers
    bool bold = false, reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  enum class Shape { Unknown, Hidden, Underline, Block };

  Pen PenFor(std::uint8_t attr) const;
  const Pen& PenOf(std::uint8_t attr) const { return pens_[attr]; }  // PenFor, worked out once
  void SetPen(const Pen& pen);
  void ResetPen();
  struct Step;

  void MoveTo(int column, int row);        // 1-based terminal coordinates
  Step Across(int column, int row) const;  // along the cursor's row to column
  Step UpOrDown(int row) const;            // in the cursor's column to row
  void SetShape(Shape shape);
  void Emit(std::string_view bytes);
  void Emit(const Step& step);
  void Flush();
  void CheckSize();
  void Repaint();
  void PaintAll();
  void PaintChanges();
  void PaintCell(int column, int row);
  int PaintRun(int column,
               int row);  // the changed cell at column and maybe more; returns past them
  bool ErasableFrom(const Cell* wanted, int column) const;
  void ReadyPenAtCursor();
  void PlaceCursor();
  void ShowTooSmall();
  void TakeWakeUps();
  void AccountSilence();

  TerminalOptions options_;
  TerminalCaps caps_;
  KeyDecoder decoder_;
  bool closed_ = false;
  bool handlersInstalled_ = false;
  int columns_ = 0, rows_ = 0;
  int originColumn_ = 1, originRow_ = 1;  // where screen column 1, row 1 stands
  bool needFullPaint_ = true;
  bool sizeChanged_ = false;  // a resize was signalled: the size is read again
  bool messageShown_ = false;
  bool haveScreen_ = false;
  Screen wanted_;  // a presented screen not yet shown (the terminal was too small)
  CursorView wantedCursor_;
  Screen shown_;
  // The screen the terminal is to show: the caller's while it is presented, then shown_ (which
  // it has become) or wanted_.
  const Screen* source_ = &wanted_;
  // The caller's screen last painted whole: presented again, only its changed rows are compared.
  const Screen* painted_ = nullptr;
  std::array<Pen, 256> pens_{};
  Pen pen_;
  int termColumn_ = kUnknown, termRow_ = kUnknown;  // the terminal's cursor
  Shape shape_ = Shape::Unknown;
  termios saved_{};
  std::string leave_;
  std::string out_;
  std::uint64_t bytesWritten_ = 0;
  std::chrono::steady_clock::time_point lastInput_;
  ParamCap cup_, hpa_, vpa_, cub_, cuf_, cuu_, cud_, ech_, setaf_, setab_;
};

}  // namespace miru
