#pragma once
// The statistics panel on the right of the main screen: contacts, multipliers and points of the
// bands 80 to 10 m, their totals, the contact count and rate, the claimed score and the worked
// time. 160 m contacts appear nowhere in it.

#include <cstdint>

#include "contestlog/band_book.h"
#include "contestlog/band_tables.h"
#include "display/console/console.h"
#include "logging/session.h"

namespace miru {

// The panel's window in screen coordinates.
constexpr int kStatsX1 = 62, kStatsY1 = 2, kStatsX2 = 80, kStatsY2 = 23;

// The panel's ticks of worked time a minute; unlike the clock's 1092, its minutes stay below 60.
constexpr std::uint32_t kStatsTicksPerMinute = 1094;

// The claimed score of the last refresh, in 64 bits so that no product overflows.
std::int64_t ClaimedScore(const ScoreTotals& totals);

// Multipliers of a band: its list's entries up to the first empty one.
int MultCount(const BandMultList& list);
// The totals over bands 80 to 10 m, the multipliers counted from the lists, as a refresh
// computes them; the exports written without the screen take them from here.
ScoreTotals ScoreTotalsOf(const BandBook& book);

// Draws the panel with its fixed texts and no values, then leaves the log window current with
// a green background.
void DrawStatisticsFrame(Console& con);

// Recounts each band's multipliers from its list (160 m's count becomes 0), computes the totals
// afresh, redraws the whole panel with count as #QSO and the current band highlighted, then
// leaves the log window current with a green background and the cursor at its first cell.
void RefreshStatistics(Console& con, BandBook& book, ScoreTotals& totals, BandIndex currentBand,
                       int next, std::uint32_t workedTicks, std::uint16_t count);

}  // namespace miru
