/*
 * Holds the constant tables of bands, districts and suffixes, and turns contact text into what the
 * per-band bookkeeping needs: a band text becomes the row number of its lists and totals, and an
 * exchange is tested for a leading digit.
 */
#include "contestlog/band_tables.h"

#include <algorithm>

namespace miru {

// Two-digit bands carry a trailing blank so that they fill the three characters BandIndexOf
// compares.
const std::array<FixedText<3>, 7> BandTable = {"", "160", "80 ", "40 ", "20 ", "15 ", "10 "};
const std::array<FixedText<3>, 7> FrequencyTable = {"", "1.8", "3.5", "7", "14", "21", "28"};

const std::array<FixedText<2>, 21> DistrictAbbrevTable = {"",   "AV", "BJ", "BR", "BG", "CB", "CO",
                                                          "EV", "FR", "GD", "LR", "LX", "PG", "PT",
                                                          "SR", "ST", "VC", "VR", "VS", "AC", "MD"};

// Runs parallel to DistrictAbbrevTable, so reorder both together: entry 11 is LX and LISBOA.
const std::array<FixedText<11>, 21> DistrictNameTable = {
    "",         "AVEIRO",  "BEJA",        "BRAGA",     "BRAGANCA", "CAST.BRANCO", "COIMBRA",
    "EVORA",    "FARO",    "GUARDA",      "LEIRA",     "LISBOA",   "PORTALEGRE",  "PORTO",
    "SANTAREM", "SETUBAL", "VIANA DO C.", "VILA REAL", "VISEU",    "ACORES",      "MADEIRA"};

const std::array<FixedText<3>, 4> PortableSuffixTable = {"", "MM", "AM", "QRP"};

// A text that is none of the six bands (a LOG file from another program) gives 0, the unused
// row of every per-band table, which the per-band operations leave alone.
BandIndex BandIndexOf(std::string_view text) {
  const std::string_view cut = text.substr(0, std::min<std::size_t>(text.size(), 3));
  for (BandIndex b = 1; b <= kBandCount; ++b) {
    if (BandTable[b] == cut) return b;
  }
  return 0;
}

bool StartsWithDigit(std::string_view text) {
  // The empty test must come first, since front() on an empty view is undefined.
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

bool IsDistrictAbbrev(std::string_view text) {
  const std::string_view cut = text.substr(0, std::min<std::size_t>(text.size(), 2));
  // Starting at 1 skips the empty entry, which an empty text would otherwise match.
  for (std::size_t i = 1; i < DistrictAbbrevTable.size(); ++i) {
    if (DistrictAbbrevTable[i] == cut) return true;
  }
  return false;
}

}  // namespace miru
