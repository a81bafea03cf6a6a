#include "logging/band_change.h"

#include "contestlog/contest_log.h"
#include "contestlog/dupe_check.h"
#include "contestlog/log_view.h"
#include "countries/resolve.h"
#include "display/console/console.h"
#include "logging/log_window.h"
#include "logging/session.h"
#include "logging/statistics.h"
#include "logging/stored_contact.h"

namespace miru {

namespace {

constexpr int kBandColumn = 29;
constexpr BandIndex kLowestEntryBand = 2;  // 160 m is reached only on a logged contact

BandIndex EntryBandAfter(BandIndex band, std::uint8_t scan) {
  if (scan == key::kAltF1) return band >= kBandCount ? kLowestEntryBand : band + 1;
  if (scan == key::kAltF2) return band <= kLowestEntryBand ? kBandCount : band - 1;
  return band;
}

BandIndex LoggedBandAfter(BandIndex band, std::uint8_t scan) {
  if (scan == key::kAltF1) return band >= kBandCount ? 1 : band + 1;
  if (scan == key::kAltF2) return band <= 1 ? kBandCount : band - 1;
  return band;
}

}  // namespace

void SetEntryLineBand(Session& s, BandIndex band) {
  s.currentBand = band;
  const int x = s.con.WhereX(), y = s.con.WhereY();
  if (s.log.current == s.log.next) {
    s.log.currentRecord().band = BandTable[static_cast<std::size_t>(band)].view();
    WriteAtCurrentRow(s.con, s.view, kBandColumn, s.log.currentRecord().band);
  }
  RefreshStatistics(s.con, s.book, s.totals, s.currentBand, s.log.next, s.clock.workedTicks,
                    static_cast<std::uint16_t>(s.log.next - 1));
  s.con.GotoXY(x, y);
}

void ChangeBand(Session& s, std::uint8_t scan) {
  if (s.log.current == s.log.next) {
    SetEntryLineBand(s, EntryBandAfter(s.currentBand, scan));
    return;
  }
  PutBackCurrentContact(s);
  QsoRecord& qso = s.log.currentRecord();
  const BandIndex band = BandIndexOf(qso.band);
  const BandIndex moved = LoggedBandAfter(band, scan);
  if (moved == band) return;
  const int x = s.con.WhereX(), y = s.con.WhereY();
  // Stored at once and scored as finishing it on the new band would: resolved again, nothing
  // for a duplicate of an earlier contact there, the log recounted. Left unstored, the moved
  // record would keep its old band's country mark and points for the next start to trust.
  qso.band = BandTable[static_cast<std::size_t>(moved)].view();
  ResolveInto(IndexedPrefixes(s.prefixes), qso);
  if (s.log.current > 1 && IsDuplicateBefore(s.log, s.log.current, qso.call, qso.band)) {
    qso.points = 0;
  }
  RecountLog(s.book, s.log, s.log.current, ResolverFor(IndexedPrefixes(s.prefixes)), s.logScreen());
  DrawLogRow(s.con, s.log, s.log.current, s.view.currentRow);
  s.con.GotoXY(x, y);
  StoreAndRefresh(s);
}

}  // namespace miru
