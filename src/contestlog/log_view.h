#pragma once
// Which row of the log window shows the current contact; the screen writes of the contest log
// (district, country, duplicate marking) go to that row.

#include <string_view>

namespace miru {

class Console;

// The log window: screen columns 2-60, rows 7-17.
constexpr int kLogWindowX1 = 2, kLogWindowY1 = 7, kLogWindowX2 = 60, kLogWindowY2 = 17;
constexpr int kLogRows = 11;

struct LogView {
  int currentRow = 1;  // 1..11
};

// Makes the log window current with white on green, as every screen operation leaves it.
void SelectLogWindow(Console& con);
// Writes text at a column of the current row; the log window must be current.
void WriteAtCurrentRow(Console& con, const LogView& view, int column, std::string_view text);

}  // namespace miru
