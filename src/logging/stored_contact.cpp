/*
 * Drops or stores unfinished changes to logged contacts and redraws what shows them. The put-back
 * functions draw nothing when PutBackUnstored returns false. After drawing, the cursor returns to
 * where the running editor had it.
 */
#include "logging/stored_contact.h"

#include "contestlog/contest_log.h"
#include "contestlog/log_view.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/log_window.h"
#include "logging/session.h"
#include "logging/statistics.h"

namespace miru {

void PutBackLeftContact(Session& s, int left) {
  if (!PutBackUnstored(s.log, left)) return;
  // With contact 20 current on row 5, contact 18 is on row 3; rows outside the window are skipped.
  const int row = left - s.log.current + s.view.currentRow;
  if (row < 1 || row > kLogRows) return;
  const WindowState state = SaveWindowState(s.con);
  SelectLogWindow(s.con);
  DrawLogRow(s.con, s.log, left, row);
  RestoreWindowState(s.con, state);
}

void PutBackCurrentContact(Session& s) {
  // The entry line's contact is not logged yet, so it has no stored record.
  if (s.log.current >= s.log.next || !PutBackUnstored(s.log, s.log.current)) return;
  const int x = s.con.WhereX(), y = s.con.WhereY();
  DrawLogRow(s.con, s.log, s.log.current, s.view.currentRow);
  // The call editor goes on over the call as stored.
  const int end = static_cast<int>(s.log.currentRecord().call.size()) + 1;
  if (s.editor.position > end) s.editor.position = end;
  s.con.GotoXY(x, y);
}

void StoreAndRefresh(Session& s) {
  // The refresh moves the cursor to the log window's first cell.
  const int x = s.con.WhereX(), y = s.con.WhereY();
  StoreChangedContacts(s.log, s.logFiles());
  RefreshStatistics(s.con, s.book, s.totals, s.currentBand, s.log.next, s.clock.workedTicks,
                    static_cast<std::uint16_t>(s.log.next - 1));
  s.con.GotoXY(x, y);
}

}  // namespace miru
