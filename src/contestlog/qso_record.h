#pragma once
// One contact, also the LOG file's 61-byte record.

#include <array>
#include <cstdint>

#include "display/machine/fixed_text.h"

namespace miru {

constexpr std::size_t kQsoRecordSize = 61;

struct QsoRecord {
  FixedText<4> number;            // offset 0: right-aligned in 4 ("   7")
  FixedText<6> date;              // offset 5: DDMMYY
  FixedText<4> time;              // offset 12: HHMM
  FixedText<3> band;              // offset 17: a band text, trailing blank included
  FixedText<14> call;             // offset 21
  FixedText<3> reportSent;        // offset 36
  FixedText<3> reportReceived;    // offset 40
  FixedText<4> exchangeReceived;  // offset 44: serial (at least 3 digits) or district
  FixedText<6> countryPrefix;     // offset 49: set on the first contact of a country on a band
  FixedText<3> district;          // offset 56: set when the contact brought a new district
  std::uint8_t points = 0;        // offset 60
};

using QsoBytes = std::array<std::uint8_t, kQsoRecordSize>;
QsoBytes EncodeQso(const QsoRecord& qso);
QsoRecord DecodeQso(const std::uint8_t* bytes);  // reads kQsoRecordSize bytes

}  // namespace miru
