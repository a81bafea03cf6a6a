// Small screen, keyboard and text helpers shared by many screens.

#include <algorithm>

#include "display/console/console.h"
#include "display/console/popups.h"

namespace miru {

namespace {

constexpr std::size_t kMaxMessage = 35;
constexpr std::size_t kMaxText = 255;  // the longest text a length byte can describe
constexpr int kMessageColumn = 14;

// The log window that every screen operation hands back to the entry loop.
constexpr int kLogX1 = 2, kLogY1 = 7, kLogX2 = 60, kLogY2 = 17;

bool InWindow(const Console& con, int x, int y) {
  return x >= 1 && x <= con.windowWidth() && y >= 1 && y <= con.windowHeight();
}

// A console write, except in the window's bottom-right cell: writing there through the console
// would scroll the whole window up and take the box with it.
void PutBoxChar(Console& con, int x, int y, std::uint8_t ch) {
  con.GotoXY(x, y);
  if (x == con.windowWidth() && y == con.windowHeight()) {
    con.screen().at(con.windowX2(), con.windowY2()) = Cell{ch, con.textAttr()};
  } else {
    con.WriteChar(ch);
  }
}

}  // namespace

void ShowMessageLine(Console& con, int row, std::string_view text) {
  const std::string_view shown = text.substr(0, std::min(text.size(), kMaxMessage));
  const int length = static_cast<int>(shown.size());

  // A row off the screen shows nothing rather than clearing whatever window is current.
  if (row >= 1 && row <= kScreenHeight) {
    con.SetWindow(kMessageColumn, row, kMessageColumn + length + 1, row);
    con.TextBackground(colour::kMagenta);
    con.TextColor(colour::kWhite);
    con.ClearWindow();
    con.Write(" ");
    con.Write(UpperCase(shown));
  } else {
    con.TextColor(colour::kWhite);
  }

  con.TextBackground(colour::kGreen);
  con.SetWindow(kLogX1, kLogY1, kLogX2, kLogY2);
}

void DrawDoubleBox(Console& con, int x1, int y1, int x2, int y2, int colour) {
  con.TextColor(colour);
  // Corners outside the window would make the console refuse the moves and draw the box
  // somewhere else, so such a box is not drawn at all.
  if (!InWindow(con, x1, y1) || !InWindow(con, x2, y2) || x2 <= x1 || y2 <= y1) return;

  PutBoxChar(con, x1, y1, 201);
  for (int x = x1 + 1; x < x2; ++x) con.WriteChar(205);
  PutBoxChar(con, x2, y1, 187);
  for (int y = y1 + 1; y < y2; ++y) PutBoxChar(con, x2, y, 186);
  PutBoxChar(con, x2, y2, 188);
  PutBoxChar(con, x1, y2, 200);
  for (int x = x1 + 1; x < x2; ++x) con.WriteChar(205);
  for (int y = y1 + 1; y < y2; ++y) PutBoxChar(con, x1, y, 186);
}

void ToggleCellAttribute(Console& con, int x, int y, std::uint8_t mask) {
  // Outside the window the cursor cannot go there, and toggling the cell where it stayed
  // would mark the wrong one.
  if (!InWindow(con, x, y)) return;
  con.GotoXY(x, y);
  Cell& cell = con.screen().at(con.windowX1() + x - 1, con.windowY1() + y - 1);
  cell.attr = static_cast<std::uint8_t>(cell.attr ^ mask);
}

void HighlightCells(Console& con, int x, int y, int count, std::uint8_t mask) {
  for (int i = 0; i < count; ++i) ToggleCellAttribute(con, x + i, y, mask);
}

void SetHalfBlockCursor(Console& con) { con.SetCursorShape(3, 6); }

void FlushKeyboard(Console& con) {
  while (con.KeyPressed()) {
    // The scan code of an extended key follows its 0 at once; take it too.
    if (con.ReadKey() == 0) con.ReadKey();
  }
}

std::string StripChar(std::string_view text, char ch) {
  text = text.substr(0, std::min(text.size(), kMaxText));
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c != ch) result.push_back(c);
  }
  return result;
}

std::string UpperCase(std::string_view text) {
  std::string result(text.substr(0, std::min(text.size(), kMaxText)));
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace miru
