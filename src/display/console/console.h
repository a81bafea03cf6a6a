#pragma once
// The text console on the screen memory: a current window with a window-relative cursor,
// a current attribute, writes that wrap and scroll within the window, keys with the two-step
// delivery of extended keys, line input, the cursor shape, and the periodic timer tick.
//
// The program has one flow of control. The timer tick runs between its steps: whenever the
// console looks for a key or waits, every tick that has passed on the machine's monotonic
// clock is handed to the tick handler, so no tick is lost while the program is busy.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "display/console/popups.h"
#include "display/machine/machine.h"
#include "display/screen/front_end.h"
#include "display/screen/screen.h"

namespace miru {

// Colours of the 16-colour text palette.
namespace colour {
constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
              kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
}

// PC key codes: characters, and scan codes of extended keys.
namespace key {
constexpr std::uint8_t kBackspace = 8, kTab = 9, kCtrlEnter = 10, kEnter = 13, kCtrlN = 14,
                       kCtrlP = 16, kEsc = 27, kSpace = 32;
constexpr std::uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kHome = 71, kEnd = 79,
                       kPgUp = 73, kPgDn = 81, kInsert = 82, kDel = 83, kCtrlHome = 119,
                       kCtrlEnd = 117, kCtrlPgUp = 132, kCtrlPgDn = 118, kF11 = 133, kCtrlF1 = 94,
                       kCtrlF2 = 95, kCtrlF3 = 96, kCtrlF4 = 97, kAltF1 = 104, kAltF2 = 105,
                       kAltF8 = 111, kAlt1 = 120, kAltB = 48, kAltE = 18, kAltS = 31, kAltP = 25,
                       kAltT = 20, kAltF = 33, kAltH = 35, kAltN = 49, kAltM = 50, kAltI = 23,
                       kAltX = 45, kAltW = 17;
constexpr std::uint8_t kF1 = 59, kF10 = 68;
// The page of MASTER.SCP calls in the live list.
constexpr std::uint8_t kAltC = 46;
}  // namespace key

class Console {
 public:
  using TickHandler = std::function<void()>;

  Console(FrontEnd& frontEnd, Machine& machine);

  // Whoever asks for the screen to write may change it: the next Refresh presents it again.
  Screen& screen() {
    screenChanged_ = true;
    return screen_;
  }
  const Screen& screen() const { return screen_; }
  Machine& machine() { return machine_; }
  PopupStack& popups() { return popups_; }
  const PopupStack& popups() const { return popups_; }

  // Window, in 1-based screen coordinates; setting it homes the cursor. Corners outside the
  // screen or crossed are refused, the window staying as it was.
  void SetWindow(int x1, int y1, int x2, int y2);
  int windowX1() const { return x1_; }
  int windowY1() const { return y1_; }
  int windowX2() const { return x2_; }
  int windowY2() const { return y2_; }
  int windowWidth() const { return x2_ - x1_ + 1; }
  int windowHeight() const { return y2_ - y1_ + 1; }

  void ClearWindow();
  // Window-relative; a position outside the window is refused, the cursor staying put.
  void GotoXY(int x, int y);
  int WhereX() const { return cursorX_; }
  int WhereY() const { return cursorY_; }

  void TextColor(int c);  // 0-15; 16 and above add blink
  void TextBackground(int c);
  void NormVideo();
  std::uint8_t textAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }

  // Writes at the cursor in the current attribute; wraps at the window's right edge and
  // scrolls the window when the text passes its last row.
  void Write(std::string_view text);
  void WriteChar(std::uint8_t ch);
  void WriteNumber(long value, int width = 0);  // right-aligned in width
  // Column 1 of the next row; on the last row the window scrolls up and its last row is
  // blanked in the current attribute.
  void LineEnd();
  // Goes to (x, y) of the window and writes there.
  void WriteAt(int x, int y, std::string_view text) {
    GotoXY(x, y);
    Write(text);
  }
  void WriteLine(std::string_view text) {
    Write(text);
    LineEnd();
  }

  // Keys: an extended key is read as 0 and then its scan code.
  bool KeyPressed();
  std::uint8_t ReadKey();
  // Run by ReadKey before it hands over a keystroke and at each wake-up while it waits for
  // one, so that the program can look at outside things from its own flow. It must return at
  // once: a key waits for it.
  void SetKeyWaitHook(std::function<void()> hook) { keyWaitHook_ = std::move(hook); }
  // How many ticks after the last one handled the wait for a key may sleep through, asked at
  // each wake-up: the ticks slept through are each handled when it wakes, before anything is
  // shown, so it must wake by the tick whose handling shows something or when the hook must
  // look out. Without one, or for 1, it wakes at every tick.
  void SetQuietTicks(std::function<std::uint64_t()> quiet) { quietTicks_ = std::move(quiet); }
  // A line typed with echo at the cursor and Backspace, ended by Enter (at most 255).
  std::string ReadLine();

  void SetCursorShape(std::uint8_t start, std::uint8_t end);
  std::uint8_t cursorStart() const { return shapeStart_; }
  std::uint8_t cursorEnd() const { return shapeEnd_; }

  // The periodic tick: installing returns the handler it replaces (empty when none).
  TickHandler InstallTickHandler(TickHandler handler);
  // Runs the handler once for each tick passed since the last call.
  void PumpTicks();
  // Lets the time pass, ticks running and the screen shown meanwhile.
  void Wait(std::uint32_t microseconds);
  // Shows the screen and cursor on the front end; nothing when neither changed since.
  void Refresh();

 private:
  void PutChar(std::uint8_t ch);
  void ScrollUp();
  bool TakeKey(std::chrono::milliseconds timeout);

  FrontEnd& frontEnd_;
  Machine& machine_;
  Screen screen_;
  PopupStack popups_;
  int x1_ = 1, y1_ = 1, x2_ = kScreenWidth, y2_ = kScreenHeight;
  int cursorX_ = 1, cursorY_ = 1;
  std::uint8_t attr_ = 0x07;
  std::uint8_t startAttr_ = 0x07;
  std::uint8_t shapeStart_ = 30, shapeEnd_ = 31;
  std::deque<PcKey> typeAhead_;
  int pendingScan_ = -1;  // second half of an extended key already delivered as 0
  TickHandler tickHandler_;
  std::function<void()> keyWaitHook_;
  std::function<std::uint64_t()> quietTicks_;
  std::uint64_t ticksSeen_ = 0;
  bool screenChanged_ = true;  // since the last Present
  bool presented_ = false;
  CursorView presentedCursor_;
};

}  // namespace miru
