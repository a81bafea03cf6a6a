#pragma once
// The contest's fixed vocabulary: bands, frequencies, districts and portable suffixes.

#include <array>
#include <string_view>

#include "display/machine/fixed_text.h"

namespace miru {

// 1 to 6; index 0 of the per-band arrays is never used.
using BandIndex = int;
constexpr int kBandCount = 6;

// Indexed 1..6 / 1..20 / 1..3; entry 0 is empty.
extern const std::array<FixedText<3>, 7> BandTable;
extern const std::array<FixedText<3>, 7> FrequencyTable;
extern const std::array<FixedText<2>, 21> DistrictAbbrevTable;
extern const std::array<FixedText<11>, 21> DistrictNameTable;
extern const std::array<FixedText<3>, 4> PortableSuffixTable;

// The index of the band text, looking at its first three characters only.
BandIndex BandIndexOf(std::string_view text);
bool StartsWithDigit(std::string_view text);
bool IsDistrictAbbrev(std::string_view text);

}  // namespace miru
