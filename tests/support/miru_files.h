#pragma once
// The program under test and the country file it ships with, for the end-to-end tests.

namespace miru::testing {

inline constexpr char kMiruBinary[] = MIRU_BINARY_DIR "/miru";
inline constexpr char kShippedCountryFile[] = MIRU_SOURCE_DIR "/data/CTCTY.DAT";

// A station's PAR file: call, operator, home and portable address, district and the time
// already worked in ticks; the second before any contest time was worked.
inline constexpr char kParFile[] = "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n1000\r\n";
inline constexpr char kParFileNotWorked[] = "CT1ABC\r\nJOAO SILVA\r\nRUA A 1\r\n\r\nLX\r\n0\r\n";

}  // namespace miru::testing
