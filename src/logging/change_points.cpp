#include "logging/change_points.h"

#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/cursor.h"
#include "logging/session.h"
#include "logging/statistics.h"
#include "logging/stored_contact.h"

namespace miru {

namespace {
constexpr int kPointsColumn = 44, kCallColumn = 14;
constexpr std::uint8_t kMostPoints = 9;
}  // namespace

void ChangePoints(Session& s, int index) {
  // The points change on the contact as stored and counted, and are stored at once.
  PutBackCurrentContact(s);
  QsoRecord& qso = s.log.at(index);
  const std::uint8_t counted = qso.points;
  SetHalfBlockCursor(s.con);
  for (;;) {
    s.con.GotoXY(kPointsColumn, s.view.currentRow);
    const std::uint8_t ch = s.con.ReadKey();
    if (ch == 0) {
      const std::uint8_t scan = s.con.ReadKey();
      if (scan == key::kUp && qso.points < kMostPoints) {
        ++qso.points;
      } else if (scan == key::kDown && qso.points > 0) {
        --qso.points;
      }
    }
    s.con.WriteNumber(qso.points);
    if (ch != 0) break;
  }
  // A contact on no known band has no total to follow.
  const BandIndex band = BandIndexOf(qso.band);
  if (band != 0) s.book.totals[static_cast<std::size_t>(band)].pointTotal += qso.points - counted;
  StoreAndRefresh(s);
  s.con.GotoXY(kCallColumn, s.view.currentRow);
  SetModeCursor(s.con, s.editor.insertMode);
}

}  // namespace miru
