/*
 * Decodes the LOG bytes into a temporary log, rebuilds a band book from it by the load rule, and
 * compares that book with the panel's band by band. The totals are compared separately with those
 * computed from the rebuilt book, so outdated totals are reported even when all bands agree.
 */
#include "logging/score_agreement.h"

#include "contestlog/contest_log.h"
#include "contestlog/qso_record.h"
#include "logging/statistics.h"

namespace miru {
namespace {

struct BandScore {
  int contacts = 0;
  int mults = 0;
  std::int32_t points = 0;
  friend bool operator==(const BandScore&, const BandScore&) = default;
};

// Multipliers are counted from the list, so a multCount not yet refreshed cannot cause a
// difference.
BandScore ScoreOf(const BandBook& book, BandIndex b) {
  const auto i = static_cast<std::size_t>(b);
  return {book.totals[i].qsoCount, MultCount(book.lists[i]), book.totals[i].pointTotal};
}

std::string Describe(const BandScore& score) {
  return std::to_string(score.contacts) + " QSO " + std::to_string(score.mults) + " mult " +
         std::to_string(score.points) + " points";
}

}  // namespace

std::string ScoreDisagreement(std::span<const std::uint8_t> logBytes, const BandBook& panel,
                              const ScoreTotals& totals) {
  // The division drops an incomplete record at the end.
  const std::size_t records = logBytes.size() / kQsoRecordSize;
  ContestLog log;
  log.capacity = static_cast<std::uint16_t>(records);
  // Contacts go into slots 1 to records; slot 0 and the one after the last contact stay blank.
  log.slots.resize(records + 2);
  for (std::size_t k = 0; k < records; ++k) {
    log.slots[k + 1] = DecodeQso(logBytes.data() + k * kQsoRecordSize);
  }
  BandBook loaded;
  ApplyLoadRules(loaded, log, static_cast<int>(records));

  std::string differences;
  for (BandIndex b = 2; b <= kBandCount; ++b) {
    const BandScore shown = ScoreOf(panel, b), stored = ScoreOf(loaded, b);
    if (shown == stored) continue;
    differences += BandTable[static_cast<std::size_t>(b)].str() + "m: panel " + Describe(shown) +
                   ", LOG " + Describe(stored) + "; ";
  }
  const ScoreTotals expected = ScoreTotalsOf(loaded);
  if (totals.multTotal != expected.multTotal || totals.pointTotal != expected.pointTotal) {
    differences += "claimed score from " + std::to_string(totals.multTotal) + " mult " +
                   std::to_string(totals.pointTotal) + " points, LOG " +
                   std::to_string(expected.multTotal) + " mult " +
                   std::to_string(expected.pointTotal) + " points; ";
  }
  return differences;
}

}  // namespace miru
