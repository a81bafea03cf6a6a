#pragma once
// Popup windows on a stack: each saves the cells under its rectangle, the console's window,
// cursor and attribute, and its title; closing the top one puts all of it back exactly.
// Also the small screen primitives that many screens share.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/screen/screen.h"

namespace miru {

class Console;

// The console state a popup saves and restores.
struct WindowState {
  std::uint8_t x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // window corners, screen coordinates
  std::uint8_t cursorX = 1, cursorY = 1;          // cursor within that window
  std::uint8_t attr = 0x07;                       // text attribute
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Eight code page 437 characters: top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right.
using FrameSet = std::array<std::uint8_t, 8>;
inline constexpr FrameSet kDoubleFrame = {201, 205, 187, 186, 186, 200, 205, 188};
inline constexpr FrameSet kSingleFrame = {218, 196, 191, 179, 179, 192, 196, 217};

struct PopupWindow {
  WindowState saved;           // the opener's console state
  std::string title;           // at most 63 characters
  std::uint8_t titleAttr = 0;  // title colour while on top
  std::uint8_t frameAttr = 0;  // frame colour; the title's too while another popup covers it
  std::uint8_t x1 = 1, y1 = 1, x2 = 1, y2 = 1;  // outer rectangle, screen coordinates
  std::vector<Cell> savedCells;  // the rectangle's cells before it was drawn, row by row
};

// The open popups, bottom first; the last one is on top.
struct PopupStack {
  std::vector<PopupWindow> windows;
  bool empty() const { return windows.empty(); }
  // Whether an open popup overlaps the cells from (x1, y) to (x2, y).
  bool Covers(int x1, int x2, int y) const {
    for (const PopupWindow& popup : windows) {
      if (popup.x1 <= x2 && popup.x2 >= x1 && popup.y1 <= y && popup.y2 >= y) return true;
    }
    return false;
  }
  std::size_t size() const { return windows.size(); }
};

// Popup stack.
void OpenPopup(Console& con, int x1, int y1, int x2, int y2, std::string_view title,
               std::uint8_t titleAttr, std::uint8_t frameAttr);
void ClosePopup(Console& con);
void SetPopupActive(Console& con, bool active);

// Rectangle operations on the console's current window; coordinates are window-relative.
// None of them moves the cursor or uses the console's colours.
WindowState SaveWindowState(const Console& con);
void RestoreWindowState(Console& con, const WindowState& state);
void FrameWindow(Console& con, std::string_view title, const FrameSet& frame,
                 std::uint8_t titleAttr, std::uint8_t frameAttr);
// Both clip: nothing when the start cell is outside the window, and cut at its right edge.
void WriteTextAt(Console& con, int x, int y, std::string_view text, std::uint8_t attr);
void WriteCharsAt(Console& con, int x, int y, int count, std::uint8_t ch, std::uint8_t attr);
std::vector<Cell> ReadWindowCells(const Console& con);
void WriteWindowCells(Console& con, const std::vector<Cell>& cells);
std::size_t WindowCellsSize(const Console& con);  // width x height x 2 bytes

// Screen primitives.
// A magenta one-line message from column 14 of the row; leaves the log window current.
void ShowMessageLine(Console& con, int row, std::string_view text);
void DrawDoubleBox(Console& con, int x1, int y1, int x2, int y2, int colour);
void HighlightCells(Console& con, int x, int y, int count, std::uint8_t mask);
void ToggleCellAttribute(Console& con, int x, int y, std::uint8_t mask);
void SetHalfBlockCursor(Console& con);
void FlushKeyboard(Console& con);

// Text operations.
std::string StripChar(std::string_view text, char ch);
std::string UpperCase(std::string_view text);

}  // namespace miru
