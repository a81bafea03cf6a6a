#pragma once
// One check of the score the operator is shown: the statistics panel's contacts, multipliers
// and points of bands 80 to 10 m, and the totals the exports take the claimed score from,
// against what the load rule gives for a LOG file's bytes, that is what a start of the
// program on that file would show.

#include <cstdint>
#include <span>
#include <string>

#include "contestlog/band_book.h"
#include "logging/session.h"

namespace miru {

// Empty when they agree; otherwise each band and total that differs, both ways.
std::string ScoreDisagreement(std::span<const std::uint8_t> logBytes, const BandBook& panel,
                              const ScoreTotals& totals);

}  // namespace miru
