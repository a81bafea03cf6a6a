/*
 * Puts text on the current contact's row of the log window; rows count from the window's top, so
 * SelectLogWindow comes first.
 */
#include "contestlog/log_view.h"

#include "display/console/console.h"

namespace miru {

void SelectLogWindow(Console& con) {
  con.TextColor(colour::kWhite);
  con.TextBackground(colour::kGreen);
  con.SetWindow(kLogWindowX1, kLogWindowY1, kLogWindowX2, kLogWindowY2);
}

void WriteAtCurrentRow(Console& con, const LogView& view, int column, std::string_view text) {
  con.GotoXY(column, view.currentRow);
  con.Write(text);
}

}  // namespace miru
