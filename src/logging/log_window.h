#pragma once
// The log window's eleven rows of contacts: how a contact's row is drawn, and the moves of the
// current contact through the log, which keep the current row in step and redraw the window
// when the current contact would leave it.
//
// Row k of the window always shows the contact current - currentRow + k, as far as the log
// has slots for it; rows below the entry line show the empty, pre-numbered records.

#include <cstdint>
#include <string_view>

namespace miru {

class Console;
struct ContestLog;
struct Session;

enum class Alignment : std::uint8_t {
  Top = 0,     // the current contact on row 1
  Bottom = 1,  // the current contact on row 11
};

// Clears width + 1 cells at (column, row) of the current window and writes the text there.
void WriteFieldPadded(Console& con, int column, int row, int width, std::string_view text);

// Draws contact index on a row of the log window (the log window must be current). A row for
// an index the log has no slot for (below 1, or beyond capacity other than the entry line of a
// full log) is left blank.
void DrawLogRow(Console& con, const ContestLog& log, int index, int row);

// Redraws all eleven rows around the current contact; moves neither it nor the current row.
void RedrawLogWindow(Console& con, const ContestLog& log, Alignment alignment);
void RedrawLogWindow(Session& s, Alignment alignment);

// The moves do nothing when there is nowhere to go: up from contact 1, down from the entry
// line, and the jumps while the log holds fewer than 10 contacts.
void StepUp(Session& s);
void StepDown(Session& s);
void PageUp(Session& s);
void PageDown(Session& s);
// Scroll row by row to an end of the log, stopped by a key, which is then thrown away with
// every other waiting key.
void ScrollToFirst(Session& s);
void ScrollToLast(Session& s);
void JumpToFirst(Session& s);
void JumpToLast(Session& s);

// At start-up, right after the LOG file is read: the last contacts on the rows above the entry
// line, which becomes current (on row n + 1 for n contacts up to 9, else on row 10).
void ShowLogTail(Session& s);

}  // namespace miru
