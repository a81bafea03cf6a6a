#include "logging/log_window.h"

#include <string>

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/cursor.h"
#include "logging/session.h"

namespace miru {

namespace {

constexpr int kPageSteps = 11;
// The jumps to the ends are offered only once the log holds this many contacts.
constexpr int kJumpMinimumNext = 11;
constexpr int kCallColumn = 14;
constexpr int kTailLastCountedRow = 10;

// Column and width passed for each field of a row, in drawing order. The cleared ranges of
// band and reports reach into the next field, so the order matters.
constexpr int kNumberColumn = 4, kNumberWidth = 4;
constexpr int kTimeColumn = 9, kTimeWidth = 4;
constexpr int kCallWidth = 14;
constexpr int kBandColumn = 29, kBandWidth = 3;
constexpr int kSentColumn = 32, kSentWidth = 3;
constexpr int kReceivedColumn = 36, kReceivedWidth = 3;
constexpr int kExchangeColumn = 39, kExchangeWidth = 3;
constexpr int kPointsColumn = 44;
constexpr int kCountryColumn = 46, kCountryWidth = 6;
constexpr int kDistrictColumn = 53, kDistrictWidth = 4;

bool HasRow(const ContestLog& log, int index) {
  if (index < 1 || static_cast<std::size_t>(index) >= log.slots.size()) return false;
  // The slot after the last one exists only as the entry line of a full log.
  return index <= log.capacity || index == log.next;
}

void RestoreModeCursor(Session& s) { SetModeCursor(s.con, s.editor.insertMode); }

}  // namespace

void WriteFieldPadded(Console& con, int column, int row, int width, std::string_view text) {
  con.GotoXY(column, row);
  con.Write(std::string(static_cast<std::size_t>(width) + 1, ' '));
  con.GotoXY(column, row);
  con.Write(text);
}

void DrawLogRow(Console& con, const ContestLog& log, int index, int row) {
  if (!HasRow(log, index)) {
    // Written cell by cell: a write into the window's last column would move the cursor on
    // and, on the last row, scroll the window.
    WriteCharsAt(con, 1, row, con.windowWidth(), ' ', con.textAttr());
    return;
  }
  const QsoRecord& qso = log.at(index);
  WriteFieldPadded(con, kNumberColumn, row, kNumberWidth, qso.number);
  WriteFieldPadded(con, kTimeColumn, row, kTimeWidth, qso.time);
  WriteFieldPadded(con, kCallColumn, row, kCallWidth, qso.call);
  WriteFieldPadded(con, kBandColumn, row, kBandWidth, qso.band);
  WriteFieldPadded(con, kSentColumn, row, kSentWidth, qso.reportSent);
  WriteFieldPadded(con, kReceivedColumn, row, kReceivedWidth, qso.reportReceived);
  WriteFieldPadded(con, kExchangeColumn, row, kExchangeWidth, qso.exchangeReceived);
  con.GotoXY(kPointsColumn, row);
  con.WriteNumber(qso.points);
  WriteFieldPadded(con, kCountryColumn, row, kCountryWidth, qso.countryPrefix);
  WriteFieldPadded(con, kDistrictColumn, row, kDistrictWidth, qso.district);
}

void RedrawLogWindow(Console& con, const ContestLog& log, Alignment alignment) {
  const int first = alignment == Alignment::Top ? log.current : log.current - (kLogRows - 1);
  for (int row = 1; row <= kLogRows; ++row) DrawLogRow(con, log, first + row - 1, row);
}

void RedrawLogWindow(Session& s, Alignment alignment) { RedrawLogWindow(s.con, s.log, alignment); }

void StepUp(Session& s) {
  if (s.log.current <= 1) return;
  --s.log.current;
  if (s.view.currentRow > 1) {
    --s.view.currentRow;
  } else {
    s.view.currentRow = 1;
    RedrawLogWindow(s, Alignment::Top);
  }
}

void StepDown(Session& s) {
  if (s.log.current >= s.log.next) return;
  ++s.log.current;
  if (s.view.currentRow < kLogRows) {
    ++s.view.currentRow;
  } else {
    s.view.currentRow = kLogRows;
    RedrawLogWindow(s, Alignment::Bottom);
  }
}

void PageUp(Session& s) {
  HideCursor(s.con);
  for (int step = 0; step < kPageSteps && s.log.current > 1; ++step) StepUp(s);
  RestoreModeCursor(s);
}

void PageDown(Session& s) {
  HideCursor(s.con);
  for (int step = 0; step < kPageSteps && s.log.current < s.log.next; ++step) StepDown(s);
  RestoreModeCursor(s);
}

void ScrollToFirst(Session& s) {
  HideCursor(s.con);
  while (s.log.current > 1) {
    StepUp(s);
    // Looking for a key also shows the screen, so the operator sees the log scroll by.
    if (s.con.KeyPressed()) break;
  }
  FlushKeyboard(s.con);
  RestoreModeCursor(s);
}

void ScrollToLast(Session& s) {
  HideCursor(s.con);
  while (s.log.current < s.log.next) {
    StepDown(s);
    if (s.con.KeyPressed()) break;
  }
  FlushKeyboard(s.con);
  RestoreModeCursor(s);
}

void JumpToFirst(Session& s) {
  if (s.log.next < kJumpMinimumNext) return;
  s.log.current = 1;
  s.view.currentRow = 1;
  RedrawLogWindow(s, Alignment::Top);
  s.con.GotoXY(kCallColumn, 1);
}

void JumpToLast(Session& s) {
  if (s.log.next < kJumpMinimumNext) return;
  s.log.current = s.log.next;
  s.view.currentRow = kLogRows;
  RedrawLogWindow(s, Alignment::Bottom);
  s.con.GotoXY(kCallColumn, kLogRows);
}

void ShowLogTail(Session& s) {
  const int n = s.log.logged();
  const int first = n <= kTailLastCountedRow ? 1 : n - kTailLastCountedRow;
  const int last = n + 1;
  s.view.currentRow = 1;
  int row = 1;
  for (int index = first; index <= last; ++index) {
    DrawLogRow(s.con, s.log, index, row);
    if (row <= kTailLastCountedRow) {
      ++row;
      ++s.view.currentRow;
    } else {
      // The last row is reused: ending the line there scrolls the window up by one row.
      s.con.GotoXY(1, row);
      s.con.LineEnd();
    }
  }
  --s.view.currentRow;
  s.log.current = s.log.next;
}

}  // namespace miru
