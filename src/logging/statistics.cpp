/*
 * Computes the scores from the band book and paints them on the panel. Drawing starts by selecting
 * the panel's window, so the coordinates are relative to it, and ends by selecting the log window
 * again. A refresh also writes back into its arguments: the multCount of the bands and the totals,
 * from which ClaimedScore works afterwards. ScoreTotalsOf needs no console and changes nothing.
 */
#include "logging/statistics.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "display/console/popups.h"

namespace miru {

namespace {

constexpr std::uint8_t kCurrentBandMask = 0x50;  // white on cyan becomes white on brown
constexpr int kPanelTextWidth = 17;
constexpr int kFirstPanelBand = 2;  // 80 m; 160 m has no row

const std::string kDoubleLine(kPanelTextWidth, '\xCD');
constexpr std::string_view kDashes = "-----------------";

// Band 2 (80 m) lands on row 7, just below the headings and their dashes.
int BandRow(BandIndex band) { return band + 5; }

void NumberAt(Console& con, int x, int y, long value, int width) {
  con.GotoXY(x, y);
  con.WriteNumber(value, width);
}

void SelectPanel(Console& con) {
  con.SetWindow(kStatsX1, kStatsY1, kStatsX2, kStatsY2);
  con.TextBackground(colour::kCyan);
  con.TextColor(colour::kWhite);
}

void LeavePanel(Console& con) {
  con.TextBackground(colour::kGreen);
  con.SetWindow(2, 7, 60, 17);
}

void DrawFixedTexts(Console& con) {
  con.ClearWindow();
  for (int row : {1, 3, 14, 17, 19, 22}) con.WriteAt(2, row, kDoubleLine);
  for (int row : {4, 6, 12}) con.WriteAt(2, row, kDashes);
  con.WriteAt(6, 2, "STATISTICS");
  con.WriteAt(2, 5, "BAN QSO MULT  POI");
  con.WriteAt(2, 13, "TOTAL");
  con.WriteAt(2, 15, "#QSO");
  con.WriteAt(2, 16, "#QSO/hour");
  con.WriteAt(2, 18, "SCORE");
  con.WriteAt(3, 20, "EFECT. WKD  TIME");
}

// A value outside 32 bits becomes the nearest limit instead of wrapping round.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The next free slot is one past the last contact, hence next - 1. With next 91 and 131070 ticks,
// 90 contacts in two hours give " 45.0".
std::string RateText(int next, std::uint32_t workedTicks) {
  const long logged = std::max(0, next - 1);
  char text[32];
  // Below one hour of worked time the count itself stands for the rate.
  if (workedTicks >= 65536)
    std::snprintf(text, sizeof text, "%5.1f",
                  static_cast<double>(logged) / (static_cast<double>(workedTicks) / 65535.0));
  else
    std::snprintf(text, sizeof text, "%5ld", logged);
  return text;
}

}  // namespace

// A list without an empty entry counts in full, as the search then stops at its end.
int MultCount(const BandMultList& list) {
  const auto end = std::find_if(list.entries.begin(), list.entries.end(),
                                [](const FixedText<6>& entry) { return entry.empty(); });
  return static_cast<int>(end - list.entries.begin());
}

ScoreTotals ScoreTotalsOf(const BandBook& book) {
  std::int64_t multTotal = 0;
  std::int64_t pointTotal = 0;
  for (BandIndex b = kFirstPanelBand; b <= kBandCount; ++b) {
    multTotal += MultCount(book.lists[b]);
    pointTotal += book.totals[b].pointTotal;
  }
  return ScoreTotals{Saturate(multTotal), Saturate(pointTotal)};
}

std::int64_t ClaimedScore(const ScoreTotals& totals) {
  return static_cast<std::int64_t>(totals.multTotal) * totals.pointTotal;
}

void DrawStatisticsFrame(Console& con) {
  SelectPanel(con);
  DrawFixedTexts(con);
  LeavePanel(con);
}

void RefreshStatistics(Console& con, BandBook& book, ScoreTotals& totals, BandIndex currentBand,
                       int next, std::uint32_t workedTicks, std::uint16_t count) {
  // The loop below starts at 80 m, so 160 m's count is cleared only here.
  for (BandTotals& band : book.totals) band.multCount = 0;

  SelectPanel(con);
  // Redrawing everything also removes the highlight from the band that was current before.
  DrawFixedTexts(con);

  for (BandIndex b = kFirstPanelBand; b <= kBandCount; ++b) {
    BandTotals& band = book.totals[b];
    const int row = BandRow(b);
    con.WriteAt(2, row, BandTable[b].view());
    NumberAt(con, 6, row, band.qsoCount, 3);
    band.multCount = static_cast<std::uint8_t>(MultCount(book.lists[b]));
    NumberAt(con, 10, row, band.multCount, 3);
    NumberAt(con, 14, row, band.pointTotal, 5);
    // Done after the row's values, since writing them later would bring back the panel's own
    // colours.
    if (b == currentBand) HighlightCells(con, 2, row, kPanelTextWidth, kCurrentBandMask);
  }
  totals = ScoreTotalsOf(book);

  con.WriteAt(13, 16, RateText(next, workedTicks));
  // The total multipliers and points stand under the bands' columns: 10 to 12, a blank, then 14 to
  // 18.
  NumberAt(con, 10, 13, totals.multTotal, 3);
  con.Write(" ");
  con.WriteNumber(totals.pointTotal, 5);
  NumberAt(con, 11, 18, static_cast<long>(ClaimedScore(totals)), 7);
  NumberAt(con, 14, 15, count, 4);

  // 100000 ticks are one hour with 34465 left over, shown as 31 minutes.
  const long hours = static_cast<long>(workedTicks / 65535);
  const long minutes = static_cast<long>(workedTicks % 65535 / kStatsTicksPerMinute);
  NumberAt(con, 3, 21, hours, 2);
  con.Write(" HOUR ");
  con.WriteNumber(minutes, 2);
  con.Write(" MIN");

  LeavePanel(con);
}

}  // namespace miru
