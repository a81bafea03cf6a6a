#pragma once
// The text screen memory: 80 x 25 cells of a code page 437 character and an attribute byte
// (foreground bits 0-3, background bits 4-6, blink bit 7). Console, popups, clock and screen
// saver all write here; front ends only render it.

#include <array>
#include <cstdint>

namespace miru {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

constexpr int kScreenWidth = 80;
constexpr int kScreenHeight = 25;
constexpr int kScreenCells = kScreenWidth * kScreenHeight;

constexpr std::uint8_t MakeAttr(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4));
}

struct Screen {
  static constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kScreenHeight) - 1;

  std::array<Cell, kScreenCells> cells{};
  // The rows that may have changed since the screen was last presented (bit row - 1): every
  // access through the writable at() marks its row, a copy marks them all, and the console
  // clears them once it has presented the screen. Whoever writes `cells` directly marks them.
  std::uint32_t changedRows = kAllRows;

  Screen() = default;
  Screen(const Screen& other) : cells(other.cells) {}
  Screen& operator=(const Screen& other) {
    cells = other.cells;
    changedRows = kAllRows;
    return *this;
  }

  // 1-based screen column and row; callers keep them within 1..80 and 1..25.
  Cell& at(int column, int row) {
    changedRows |= std::uint32_t{1} << (row - 1);
    return cells[(row - 1) * kScreenWidth + (column - 1)];
  }
  const Cell& at(int column, int row) const {
    return cells[(row - 1) * kScreenWidth + (column - 1)];
  }
  static constexpr bool Contains(int column, int row) {
    return column >= 1 && column <= kScreenWidth && row >= 1 && row <= kScreenHeight;
  }
  friend bool operator==(const Screen& a, const Screen& b) { return a.cells == b.cells; }
};

}  // namespace miru
