#pragma once
// What a front end gives the console: keystrokes as the PC delivers them, and a place to show
// the text screen. The terminal front end (ncursesw) and the headless one (tests) implement it.

#include <chrono>
#include <cstdint>
#include <optional>

#include "display/screen/screen.h"

namespace miru {

// One keystroke: a character key (ch != 0), or an extended key (ch == 0) with its scan code.
struct PcKey {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  static constexpr PcKey Char(std::uint8_t c) { return PcKey{c, 0}; }
  static constexpr PcKey Extended(std::uint8_t s) { return PcKey{0, s}; }
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// Where the cursor stands on the screen (1-based) and its shape as BIOS scan lines;
// a start line of 32 or more hides it.
struct CursorView {
  int column = 1;
  int row = 1;
  std::uint8_t shapeStart = 30;
  std::uint8_t shapeEnd = 31;
  friend bool operator==(const CursorView&, const CursorView&) = default;
};

// Thrown by WaitKey once SIGTERM, SIGHUP or SIGINT has come: the program then saves what it
// must and ends by that signal, with the terminal restored.
struct EndingSignal {
  int signal = 0;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // The next keystroke, waiting at most timeout for it (zero: only look). nullopt when none came.
  virtual std::optional<PcKey> WaitKey(std::chrono::milliseconds timeout) = 0;
  // Shows the screen and cursor; a front end sends only what changed since the last call. When
  // the same screen was presented last, only its changedRows can differ from what it showed.
  virtual void Present(const Screen& screen, const CursorView& cursor) = 0;
};

}  // namespace miru
