#include "logging/change_points.h"

#include "contestlog/band_tables.h"
#include "contestlog/contest_log.h"
#include "display/console/console.h"
#include "display/console/popups.h"
#include "logging/cursor.h"
#include "logging/session.h"
#include "logging/statistics.h"

namespace miru {

namespace {
constexpr int kPointsColumn = 44, kCallColumn = 14;
constexpr std::uint8_t kMostPoints = 9;
}  // namespace

void ChangePoints(Session& s, int index) {
  QsoRecord& qso = s.log.at(index);
  const BandIndex band = BandIndexOf(qso.band);
  // A contact on no known band has no total to follow.
  std::int32_t unused = 0;
  std::int32_t& bandTotal =
      band == 0 ? unused : s.book.totals[static_cast<std::size_t>(band)].pointTotal;
  SetHalfBlockCursor(s.con);
  for (;;) {
    s.con.GotoXY(kPointsColumn, s.view.currentRow);
    const std::uint8_t ch = s.con.ReadKey();
    if (ch == 0) {
      const std::uint8_t scan = s.con.ReadKey();
      if (scan == key::kUp && qso.points < kMostPoints) {
        ++qso.points;
        ++bandTotal;
      } else if (scan == key::kDown && qso.points > 0) {
        --qso.points;
        --bandTotal;
      }
    }
    s.con.WriteNumber(qso.points);
    if (ch != 0) break;
  }
  RefreshStatistics(s.con, s.book, s.totals, s.currentBand, s.log.next, s.clock.workedTicks,
                    static_cast<std::uint16_t>(s.log.next - 1));
  s.con.GotoXY(kCallColumn, s.view.currentRow);
  SetModeCursor(s.con, s.editor.insertMode);
}

}  // namespace miru
