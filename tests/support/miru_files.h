#pragma once
// The program under test and the country file it ships with, for the end-to-end tests.

namespace miru::testing {

inline constexpr char kMiruBinary[] = MIRU_BINARY_DIR "/miru";
inline constexpr char kShippedCountryFile[] = MIRU_SOURCE_DIR "/data/CTCTY.DAT";

}  // namespace miru::testing
